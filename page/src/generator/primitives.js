// The generator's small pure pieces: seeded randomness, the integer conversions that keep songs identical across
// engines, pitch and scale helpers, the generated note, level readers, swing and the file-name stem.
import { SCALE_TABLE } from './data/scales.js';

export { detSin, detCos } from './sine.js';

export const __SCALE_MAP = SCALE_TABLE;

/** Truncation to a signed 32-bit integer: fraction dropped toward zero, NaN to 0, wrapped. */
export function toInt(v) {
  return Number(v) | 0;
}

/** The same conversion read as unsigned (modulo 2^32). */
export function toU32(v) {
  return Number(v) >>> 0;
}

/** Nearest integer, halves upward. */
export function roundHalfUp(v) {
  return Math.round(v);
}

/**
 * 32-bit FNV-1a over the text's UTF-16 code units; an absent text hashes as "". `from` carries a hash on over more
 * text: fnv1a(b, fnv1a(a)) === fnv1a(a + b).
 */
export function fnv1a(text, from = 0x811c9dc5) {
  const s = text === undefined || text === null ? '' : String(text);
  let h = from;
  for (let i = 0; i < s.length; i += 1) {
    h ^= s.charCodeAt(i);
    h = Math.imul(h, 16777619);
  }
  return h >>> 0;
}

/** The mulberry32 generator: each call returns the next multiple of 2^-32 in [0, 1). */
export function mulberry32(seed) {
  let state = seed >>> 0;
  return function next() {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), state | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export function clamp(v, lo, hi) {
  return Math.max(lo, Math.min(hi, v));
}

/** Integer in [a, b], both ends included, from exactly one draw. */
export function pickInt(rng, a, b) {
  let lo = Math.floor(a);
  let hi = Math.floor(b);
  if (hi < lo) {
    [lo, hi] = [hi, lo];
  }
  return lo + Math.floor(rng() * (hi - lo + 1));
}

export function pcToMidi(pc, octave) {
  const p = ((pc % 12) + 12) % 12;
  const given = octave === undefined || octave === null ? NaN : Number(octave);
  const oct = Number.isNaN(given) ? 4 : given;
  return toInt(12 * (oct + 1) + p);
}

export function buildScaleIntervals(mode) {
  return (mode === 'minor' ? SCALE_TABLE.minor : SCALE_TABLE.major).slice();
}

/** A fresh copy of the scale a configuration names, else the scale of its key mode (minor when none). */
export function getScaleIntervals(cfg) {
  const id = cfg?.scaleId;
  if (typeof id === 'string' && id !== '' && Object.hasOwn(SCALE_TABLE, id)) {
    return SCALE_TABLE[id].slice();
  }
  return buildScaleIntervals(cfg?.key?.mode || 'minor');
}

/** Semitones of a 1-based degree above the tonic; degree 8 is the octave, degree 0 the seventh below. */
export function scaleIntervalForDegree(scale, degree) {
  const d = toInt(degree) - 1;
  const index = ((d % 7) + 7) % 7;
  return scale[index] + 12 * Math.floor(d / 7);
}

/** The diatonic chord stacked in thirds on a degree: root, third, fifth and, when wanted, the seventh. */
export function chordTones(tonicNote, scale, degree, wantSeventh) {
  const steps = wantSeventh ? [0, 2, 4, 6] : [0, 2, 4];
  return steps.map((s) => tonicNote + scaleIntervalForDegree(scale, degree + s));
}

export function addNote(notes, t, dur, note, vel, vib) {
  const n = { t: toInt(t), dur: toInt(dur), note: toInt(note), vel: toInt(vel) };
  if (vib !== null && typeof vib === 'object') {
    n.vib = vib;
  }
  notes.push(n);
}

export function compLevel(cfg) {
  const c = cfg?.complexity;
  return c === 'simple' ? 0 : c === 'busy' ? 2 : 1;
}

export function energyLevel(cfg) {
  const e = cfg?.energy;
  return e === 'chill' ? 0 : e === 'aggressive' ? 2 : 1;
}

/** Delays only the off-beat eighth (within one tick) by ppq / 6 x amount. */
export function applySwing(t, ppq, amount) {
  const eighth = ppq / 2;
  const pos = t % ppq;
  if (pos >= eighth - 1 && pos <= eighth + 1) {
    return t + Math.floor((ppq / 6) * amount);
  }
  return t;
}

/** One of n pattern variants chosen from the role's groove value without drawing from any generator. */
export function __grooveVariant(cfg, salt, n) {
  if (!(n > 0)) {
    return 0;
  }
  const base = typeof cfg?.grooveSeed === 'number' ? cfg.grooveSeed >>> 0 : 0;
  const s = salt === undefined || salt === null ? '' : String(salt);
  return fnv1a(`${s}|${base}`) % n;
}

export function sanitizeFileName(text) {
  const s = text === undefined || text === null ? '' : String(text);
  const stem = s
    .replace(/\.midi?$/i, '')
    .replace(/[^A-Za-z0-9]+/g, '_')
    .replace(/^_+|_+$/g, '')
    .slice(0, 64);
  return stem === '' ? 'ai_backing' : stem;
}
