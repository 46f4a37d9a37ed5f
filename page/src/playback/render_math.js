// Note rendering arithmetic: SoundFont channels, effect sends by role, velocities, the lead's length and its
// modulation-wheel vibrato. Pure.

/** Background channels in plan order (9 is the drum kit, 15 the note preview, 0 the viewer). */
export const SF_CHANNEL_POOL = Object.freeze([1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14]);
const CHORD_WORDS = ['chord', 'comp', 'pad', 'rhythm', 'harmony', 'guitar', 'strings', 'brass', 'choir', 'synth'];

/** track index -> channel: viewer 0, drums 9, others the pool in turn, from its start again after 13. */
export function allocChannels(plans) {
  const out = new Map();
  let next = 0;
  for (const p of plans) {
    if (p.isViewer && !p.isDrums) out.set(p.idx, 0);
    else if (p.isDrums) out.set(p.idx, 9);
    else out.set(p.idx, SF_CHANNEL_POOL[next++ % SF_CHANNEL_POOL.length]);
  }
  return out;
}

const inRange = (v, lo, hi) => v >= lo && v <= hi;
const chordLike = (name) => CHORD_WORDS.some((w) => name.includes(w));

export function isChordLikeName(name) {
  return chordLike(String(name ?? '').toLowerCase());
}

/** Reverb (CC91) and chorus (CC93) sends, first matching role. */
const SEND_ROLES = [
  { role: 'viewer', test: (p) => p.isViewer && !p.isDrums, cc91: 114, cc93: 18 },
  { role: 'drums', test: (p) => p.isDrums, cc91: 0, cc93: 0 },
  {
    role: 'piano',
    test: (p, n, g) =>
      p.isPiano ||
      n.includes('piano') ||
      n.includes('keys') ||
      ((n.startsWith('piste ') || n.startsWith('track ')) && inRange(g, 0, 7)),
    cc91: 44,
    cc93: 4,
  },
  { role: 'bass', test: (p, n, g) => n.includes('bass') || inRange(g, 32, 39), cc91: 4, cc93: 0 },
  { role: 'strings_pad', test: (p, n, g) => chordLike(n) && [48, 52, 88, 89].includes(g), cc91: 52, cc93: 8 },
  { role: 'organ', test: (p, n, g) => chordLike(n) && inRange(g, 16, 19), cc91: 38, cc93: 6 },
  { role: 'epiano', test: (p, n, g) => chordLike(n) && inRange(g, 4, 7), cc91: 30, cc93: 6 },
  { role: 'guitar', test: (p, n, g) => chordLike(n) && inRange(g, 24, 31), cc91: 18, cc93: 4 },
  { role: 'chords', test: (p, n) => chordLike(n), cc91: 24, cc93: 4 },
  { role: 'other', test: () => true, cc91: 16, cc93: 3 },
];

export function sendsForPlan(plan) {
  const name = String(plan.name ?? '').toLowerCase();
  const prog = Number.isFinite(plan.mainProg) ? plan.mainProg : -1;
  const row = SEND_ROLES.find((r) => r.test(plan, name, prog));
  return { role: row.role, cc91: row.cc91, cc93: row.cc93 };
}

/** The program a background track plays: the saxophones 65 and 66 become 0. */
export function backgroundProgram(prog) {
  const p = Number.isFinite(prog) ? prog : 0;
  return p === 65 || p === 66 ? 0 : p;
}

export function cc127(level) {
  return Math.min(127, Math.max(0, Math.round(level * 127)));
}

/** The velocity scale of the volume slider (0..100): 1..127, 90 without a slider. */
export function baseVelocity(slider) {
  if (slider === null || slider === undefined) return 90;
  const v = Number.isFinite(Number(slider)) ? Number(slider) : 100;
  return Math.min(127, Math.max(1, Math.round((v / 100) * 127)));
}

/** A fixed -2..+2 per (tick, note), the same on every playback. */
export function viewerJitter(tick, note) {
  const seed = (Math.imul(tick | 0, 1103515245) ^ ((note | 0) << 8) ^ 0x9e3779b9) >>> 0;
  return ((seed >>> 16) % 5) - 2;
}

export function noteVelocity({ vel, base, viewer, tick, note }) {
  let v = base;
  if (Number.isFinite(vel)) {
    const x = Math.min(127, Math.max(1, Math.trunc(vel))) / 127;
    v = Math.round((viewer ? x ** 0.75 : x) * base);
  }
  if (viewer) v += viewerJitter(tick, note);
  return Math.min(127, Math.max(1, v));
}

export function viewerPitch({ mappedMidi, note, written, transpose }) {
  let p = Math.min(127, Math.max(0, Number.isFinite(mappedMidi) ? mappedMidi : note));
  if (written && Number.isFinite(transpose)) p = Math.min(127, Math.max(0, p + transpose));
  return p;
}

/** The lead note's effective end: a short release tail, stretched over small gaps, never into the next note. */
export function leadEnd({ t0, t1, nextT0 }) {
  const len = Math.max(0.01, t1 - t0);
  const tail = Math.min(0.18, len > 0.55 ? 0.06 + len * 0.2 : 0.035 + len * 0.18);
  let end = t1 + tail;
  if (Number.isFinite(nextT0)) {
    const limit = nextT0 - 0.008;
    const gap = nextT0 - t1;
    if (gap > 0 && gap < 0.2) end = limit;
    end = Math.min(end, limit);
    if (limit > t0) end = Math.max(end, Math.min(t0 + 0.018, limit));
  } else {
    end = Math.max(end, t0 + 0.02);
  }
  return Math.max(end, t0 + 0.006);
}

/** The lead's expression record: a modulation-wheel vibrato on its tail when it has one or lasts 0.45 s. */
export function leadVibratoOpts({ vib, t0, t1Eff }) {
  let tail = null;
  if (vib?.on) {
    const depth = Math.min(80, Math.max(10, vib.depthCents || 22));
    tail = {
      sec: Math.min(650, Math.max(120, vib.tailMs || 220)) / 1000,
      base: 14,
      peak: Math.min(88, Math.max(28, Math.round(22 + depth * 0.78))),
    };
  } else if (t1Eff - t0 >= 0.45) {
    tail = { sec: 0.22, base: 10, peak: 40 };
  }
  if (!tail) {
    return {
      preOffSameKey: true,
      ccOn: [
        [68, 127],
        [1, 0],
        [2, 38],
        [74, 62],
      ],
    };
  }
  return {
    preOffSameKey: true,
    ccOn: [
      [68, 127],
      [1, tail.base],
      [2, 42],
      [74, 64],
    ],
    ccSchedule: [
      { t: Math.max(t0 + 0.06, t1Eff - tail.sec), cc: 1, val: tail.peak },
      { t: t1Eff + 0.02, cc: 1, val: tail.base },
    ],
  };
}
