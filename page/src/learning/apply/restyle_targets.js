// The lead restyle's targets read from a style profile: its hints first, then a top-level statistic, then a default.
import { clamp } from './notes.js';

const TARGETS = [
  ['gap', ['target_phrase_gap_beats'], ['avg_phrase_gap_beats'], 0.55, 0.2, 3.0],
  ['motif', ['motif_repeat_strength'], ['motif4_repeat_ratio', 'motif3_repeat_ratio'], 0, 0, 1],
  ['hold', ['cadence_hold_bias'], [], 0.35, 0, 1],
  ['triad', ['target_strongbeat_triad_ratio'], ['strong_beat_triad_ratio'], 0.6, 0.3, 1],
  ['short', ['target_short_ratio'], ['short_ratio'], 0.35, 0.05, 0.9],
  ['long', ['target_long_ratio'], ['long_ratio'], 0.18, 0.05, 0.85],
  ['rest', ['rest_bias'], [], 0.3, 0, 1],
  ['leap', ['target_leap_ratio'], ['leap_ratio'], 0.15, 0.02, 0.65],
];

const nonZero = (v) => typeof v === 'number' && Number.isFinite(v) && v !== 0;

/** Zero, missing or non-numeric sources fall through to the next one. */
export function restyleTargets(profile) {
  const hints = profile?.hints && typeof profile.hints === 'object' ? profile.hints : {};
  const out = {};
  for (const [name, hintKeys, topKeys, fallback, lo, hi] of TARGETS) {
    const sources = [...hintKeys.map((k) => hints[k]), ...topKeys.map((k) => profile?.[k])];
    const found = sources.find(nonZero);
    out[name] = clamp(found === undefined ? fallback : found, lo, hi);
  }
  return out;
}
