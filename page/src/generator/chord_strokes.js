// The two chord stroke builders: a keyboard stroke (voiced near the previous voicing, jittered, accented, rolled)
// and a guitar stroke (an open shape, strummed). Every draw comes from the chord generator, in this order.
import { clamp } from './primitives.js';

const pc = (n) => ((n % 12) + 12) % 12;
const roundHalfUp = (x) => Math.floor(x + 0.5);
const velocityOf = (x) => clamp(Math.trunc(x), 1, 127);

const REGISTERS = {
  organ: [48, 74, 60],
  pad: [52, 84, 68],
  clav: [60, 86, 74],
  epiano: [52, 80, 64],
  piano: [50, 78, 62],
  other: [50, 78, 62],
};

/** The instrument class of the keyboard stroke. */
export function keyboardClass(instrument) {
  const s = String(instrument).toLowerCase();
  if (s === 'pad' || s === 'strings' || s === 'choir') return 'pad';
  if (s === 'organ') return 'organ';
  if (s.startsWith('epiano') || s.includes('rhodes') || s.includes('electric_piano')) return 'epiano';
  if (s === 'piano') return 'piano';
  return s === 'clav' ? 'clav' : 'other';
}

/** The voicing style classes of a family code. */
export function voicingStyle(family) {
  const f = String(family ?? '').toUpperCase();
  const has = (...parts) => parts.some((p) => f.includes(p));
  return {
    jazzy: f.startsWith('JAZZ') || has('LOFI', 'RNB'),
    reggae: has('REGGAE'),
    funk: has('FUNK', 'DISCO'),
    edm: has('EDM', 'TRANCE', 'HOUSE'),
    ambient: has('AMBIENT', 'CINEM', 'ORCH', 'CLASS'),
    rock: has('ROCK', 'METAL', 'PUNK'),
    world: f.startsWith('WORLD_'),
  };
}

function pitchClassSet(tones, style, rng) {
  const root = pc(tones[0]);
  const third = pc(tones[1] ?? tones[0] + 4);
  const fifth = pc(tones[2] ?? tones[0] + 7);
  const minor = pc(third - root) === 3;
  const sev = tones.length > 3 ? pc(tones[3]) : pc(root + (minor ? 10 : 11));
  const ninth = pc(root + 2);
  let set;
  if (style.jazzy) set = rng() < 0.7 ? [third, sev, ninth, pc(root + 9)] : [root, third, sev, ninth];
  else if (style.reggae) set = [third, sev, ninth];
  else if (style.funk) set = rng() < 0.55 ? [third, sev, ninth] : [root, third, fifth];
  else if (style.edm || style.ambient) set = [root, fifth, ninth, third];
  else if (style.rock) {
    set = rng() < 0.42 ? [root, fifth, ninth] : [root, third, fifth];
    if (rng() < 0.12) set.push(pc(root + 5));
  } else {
    set = [root, third, fifth];
    if (tones.length === 4 && rng() < 0.35) set.push(sev);
    if (rng() < 0.1 && !style.world) set.push(ninth);
  }
  return [...new Set(set)];
}

function register(kind, style) {
  let [lo, hi, centre] = REGISTERS[kind];
  if (style.reggae || style.funk) [lo, hi, centre] = [lo + 6, hi + 6, centre + 8];
  if (style.ambient) [lo, hi, centre] = [lo + 2, hi + 2, centre + 4];
  if (style.jazzy && (kind === 'piano' || kind === 'epiano')) [lo, hi] = [lo - 2, hi - 2];
  return [lo, hi, centre];
}

/** The note of pitch class p nearest to ref (the lower one on a tie). */
function nearest(p, ref) {
  const d = pc(p - ref);
  return d < 6 ? ref + d : ref + d - 12;
}

function voice(tones, song, rng) {
  const set = pitchClassSet(tones, song.style, rng);
  const [lo, hi, centre] = register(song.kind, song.style);
  const last = song.lastVoicing;
  let notes = set.map((p, i) => {
    let n = nearest(p, last && i < last.length ? last[i] : centre + 5 * i);
    while (n < lo) n += 12;
    while (n > hi) n -= 12;
    return n;
  });
  notes.sort((a, b) => a - b);
  for (let i = 1; i < notes.length; i += 1) if (notes[i] - notes[i - 1] <= 1) notes[i] += 12;
  while (Math.min(...notes) < lo) notes = notes.map((n) => n + 12);
  while (Math.max(...notes) > hi) notes = notes.map((n) => n - 12);
  const keep = song.kind === 'pad' ? notes.length : song.kind === 'clav' ? 3 : 4;
  notes = notes.slice(0, keep).map((n) => clamp(n, 24, 108));
  song.lastVoicing = notes;
  return notes;
}

function accent(style, beat, sv) {
  let factor = 0;
  if (style.reggae && (beat === 1 || beat === 3)) factor = 1.12;
  else if (style.jazzy && (beat === 1 || beat === 3)) factor = 1.06;
  else if (style.funk && (beat === 0 || beat === 2)) factor = 1.05;
  return factor ? clamp(roundHalfUp(sv * factor), 1, 127) : sv;
}

function rollOf(song, length) {
  const { kind, style, ppq } = song;
  let roll = 0;
  if (kind === 'organ') roll = Math.floor(ppq * 0.006);
  else if (kind === 'clav') roll = Math.floor(ppq * 0.01);
  else if (kind === 'piano' || kind === 'epiano') roll = Math.floor(ppq * (style.jazzy ? 0.02 : 0.012));
  roll = Math.min(roll, Math.floor(length * 0.18));
  return song.moreHuman && roll > 0 ? roundHalfUp(roll * 1.35) : roll;
}

export function keyboardStroke(song, rng, tick, length, tones, velocity) {
  const { style, ppq } = song;
  const sv = velocityOf(velocity);
  const notes = voice(tones, song, rng);
  let maxJ = style.edm ? 0 : Math.floor(ppq * (style.jazzy ? 0.01 : 0.006));
  if (song.moreHuman) maxJ = roundHalfUp(maxJ * 1.35);
  let at = tick;
  if (maxJ > 0) at = Math.max(0, tick + Math.floor((2 * rng() - 1) * maxJ + 0.5));
  const vb = accent(style, Math.floor((at % (4 * ppq)) / ppq), sv);
  const roll = rollOf(song, length);
  const up = rng() < 0.86;
  const ordered = [...notes].sort((a, b) => (up ? a - b : b - a));
  if (ordered.length === 1 || roll === 0) {
    for (const n of ordered) song.add(at, length, n, velocityOf(vb + 6 * rng() - 3));
    return;
  }
  const per = Math.max(1, Math.floor(roll / (ordered.length - 1)));
  ordered.forEach((n, i) =>
    song.add(at + per * i, Math.max(1, length - per * i), n, velocityOf(vb + 6 * rng() - 3 - i)),
  );
}

export function guitarStroke(song, rng, tick, length, tones, velocity) {
  const sv = velocityOf(velocity);
  const [root, third, fifth] = tones;
  if (tones.length === 4) rng(); // the seventh leaves the shape; it stays the colour tone below
  const r = rng();
  let shape;
  if (r < 0.4) shape = [root - 12, fifth - 12, root, third, fifth];
  else if (r < 0.75) shape = [root - 12, root, fifth, third + 12];
  else shape = [root - 12, fifth - 12, third, fifth, root + 12];
  if (tones.length === 4 && rng() < 0.22) shape.push(tones[3]);
  while (Math.min(...shape) < 40) shape = shape.map((n) => n + 12);
  while (Math.max(...shape) > 64) shape = shape.map((n) => n - 12);
  shape = shape
    .map((n) => {
      let x = n;
      while (x < 40) x += 12;
      while (x > 67) x -= 12;
      return x;
    })
    .sort((a, b) => a - b);
  const kept = [];
  for (const n of shape) if (kept.length === 0 || n - kept[kept.length - 1] >= 2) kept.push(n);
  const notes = kept.slice(0, 5);
  const up = rng() < 0.25;
  const ordered = up ? notes : [...notes].reverse();
  const cap = Math.max(3, Math.floor(song.ppq * 0.04));
  let per = Math.min(cap, Math.max(1, Math.floor(length * 0.1)));
  if (song.moreHuman) per = Math.min(roundHalfUp(cap * 1.35), Math.max(1, roundHalfUp(per * 1.25)));
  ordered.forEach((n, i) =>
    song.add(tick + per * i, Math.max(1, length - per * i), n, velocityOf(sv + 6 * rng() - 3 - 2 * i)),
  );
}
