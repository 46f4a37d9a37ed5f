// Piece grade arithmetic: points of a judgement with the combo multiplier, the most a perfect run earns,
// the 0..10 grade, the colour tier of the bar and the digest of a piece's notes.
import { clamp, roundHalfUp } from '../sound/note_names.js';

export const RESULT_POINTS = Object.freeze({ Perfect: 10, Good: 5, Late: 2 });

/** First row whose least combo the combo reaches. */
export const COMBO_TIERS = Object.freeze([
  { min: 30, mult: 2.0, glow: 5 },
  { min: 20, mult: 1.75, glow: 4 },
  { min: 12, mult: 1.5, glow: 3 },
  { min: 7, mult: 1.25, glow: 2 },
  { min: 3, mult: 1.1, glow: 1 },
  { min: 0, mult: 1.0, glow: 0 },
]);

export const CYCLE_TIERS = Object.freeze([
  { rgb: '84,182,255', a: '#58baff', b: '#235f89', message: 'Keep going!' },
  { rgb: '73,211,126', a: '#55e092', b: '#205537', message: 'Good!' },
  { rgb: '243,217,106', a: '#f8df72', b: '#8f7830', message: 'Great!' },
  { rgb: '255,171,99', a: '#ffb56f', b: '#9d5930', message: 'Awesome!' },
  { rgb: '255,118,152', a: '#ff7ea0', b: '#9f314d', message: 'God!' },
]);

export function comboTier(combo) {
  const c = Number.isFinite(combo) ? combo : 0;
  return COMBO_TIERS.find((row) => c >= row.min) ?? COMBO_TIERS[COMBO_TIERS.length - 1];
}

/** Piece points of one judgement; `combo` already counts it. */
export function judgementPoints(word, combo) {
  const base = RESULT_POINTS[word] ?? 0;
  return base === 0 ? 0 : roundHalfUp(base * comboTier(combo).mult);
}

/** Points of n Perfect judgements in a row. */
export function perfectPieceMax(n) {
  let total = 0;
  for (let s = 1; s <= n; s += 1) total += roundHalfUp(10 * comboTier(s).mult);
  return total;
}

/** perfectPieceMax by note count, kept: the grade asks for it on every tick. */
const maxByCount = new Map();

export function perfectPieceMaxOf(n) {
  let max = maxByCount.get(n);
  if (max === undefined) {
    max = perfectPieceMax(n);
    if (maxByCount.size >= 64) maxByCount.clear();
    maxByCount.set(n, max);
  }
  return max;
}

export function gradeOf(points, max) {
  if (!(max > 0)) return 0;
  return clamp((10 * points) / max, 0, 10);
}

/** The bar fills once per tier: the tier of a 0..1 ratio and the fill within it. */
export function cycleState(ratio) {
  const r = clamp(Number(ratio) || 0, 0, 1);
  const tier = r >= 1 ? 4 : Math.floor(5 * r);
  const fill = r >= 1 ? 1 : 5 * r - tier;
  return { tier, fill, ...CYCLE_TIERS[tier] };
}

/** The number in a HUD text: every character but digits and "-" dropped; 0 when none is left. */
export function hudNumber(text) {
  const n = parseInt(String(text ?? '').replace(/[^0-9-]/g, ''), 10);
  return Number.isFinite(n) ? n : 0;
}

const DIGEST_NOTES = 2048;

/** FNV-1a over the first note names (each followed by "|") and the count, in lower-case hex; empty for none. */
export function notesDigest(names) {
  if (!names.length) return '';
  let h = 2166136261;
  const mix = (v) => {
    h = Math.imul((h ^ v) >>> 0, 16777619) >>> 0;
  };
  for (const name of names.slice(0, DIGEST_NOTES)) {
    for (let i = 0; i < name.length; i += 1) mix(name.charCodeAt(i));
    mix(124);
  }
  mix(names.length);
  return h.toString(16);
}
