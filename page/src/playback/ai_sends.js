// Effect sends of the chord tracks of a generated song, refined by its style family, with a brightness (CC74)
// sent before them. Pure.

const FAMILY_SENDS = [
  { match: ['CINEM', 'AMBIENT', 'ORCH', 'CLASS'], cc91: { min: 60 }, cc93: (f) => ({ min: f.stringsPad ? 10 : 8 }) },
  { match: ['LOFI'], cc91: { min: 44 }, cc93: (f) => ({ min: f.epiano ? 10 : 7 }) },
  { match: ['JAZZ'], cc91: { min: 34 }, cc93: (f) => ({ min: f.epiano || f.organ ? 8 : 6 }) },
  { match: ['RNB', 'SOUL'], cc91: { min: 36 }, cc93: (f) => ({ min: f.epiano ? 9 : 7 }) },
  { match: ['REGGAE'], cc91: { max: 22 }, cc93: () => ({ max: 4 }) },
  { match: ['EDM', 'TRANCE', 'HOUSE'], cc91: { max: 30 }, cc93: () => ({ max: 6 }) },
  { match: ['ROCK', 'METAL', 'PUNK'], cc91: { max: 26 }, cc93: () => ({ max: 5 }) },
];
const REFINED_NAME_WORDS = ['chord', 'harmony', 'comp', 'pad', 'rhythm', 'guitar'];

const bound = (v, { min = -Infinity, max = Infinity }) => Math.min(max, Math.max(min, v));
const has = (text, ...words) => words.some((w) => text.includes(w));

/** Whether a track of a generated song gets its sends refined at set-up. */
export function refinedAtSetup(plan) {
  const name = String(plan.name ?? '').toLowerCase();
  return !plan.isDrums && !plan.isViewer && !plan.isPiano && has(name, ...REFINED_NAME_WORDS);
}

/** Instrument flags from the song's chord instrument and the track name (set-up). */
export function flagsFromConfig(chordInstrument, trackName) {
  const inst = String(chordInstrument ?? '').toLowerCase();
  const name = String(trackName ?? '').toLowerCase();
  return {
    organ: has(inst, 'organ') || has(name, 'organ'),
    epiano: has(inst, 'epiano', 'rhodes', 'electric_piano'),
    stringsPad: has(inst, 'pad', 'string') || has(name, 'pad', 'string'),
    guitar: has(inst, 'guitar') || has(name, 'guitar'),
  };
}

/** Instrument flags from the track's main program (live mixer apply). */
export function flagsFromProgram(prog) {
  return {
    stringsPad: [48, 52, 88, 89].includes(prog),
    organ: prog >= 16 && prog <= 19,
    epiano: prog >= 4 && prog <= 7,
    guitar: prog >= 24 && prog <= 31,
  };
}

export function brightness(family, flags) {
  let v = flags.stringsPad ? 72 : flags.organ ? 58 : flags.epiano ? 62 : flags.guitar ? 56 : 60;
  if (family.includes('LOFI')) v -= 12;
  if (family.includes('REGGAE')) v -= 6;
  if (family.includes('EDM')) v += 6;
  return Math.min(92, Math.max(24, v));
}

/** The refined sends and the brightness for a family (upper-cased) and the instrument flags. */
export function refineSends(sends, familyIn, flags) {
  const family = String(familyIn ?? '').toUpperCase();
  const row = FAMILY_SENDS.find((r) => r.match.some((m) => family.includes(m)));
  const cc91 = row ? bound(sends.cc91, row.cc91) : sends.cc91;
  const cc93 = row ? bound(sends.cc93, row.cc93(flags)) : sends.cc93;
  return { cc91, cc93, cc74: brightness(family, flags) };
}
