// The app tempo: the BPM range and its clamp. Pure: no window, no audio.

export const BPM_MIN = 20;
export const BPM_MAX = 300;
export const BPM_DEFAULT = 120;

/** A BPM value rounded and clamped to 20..300; null when it is not a number (an empty text included). */
export function clampBpm(n) {
  if (n === null || n === undefined || (typeof n === 'string' && n.trim() === '')) return null;
  const v = Math.round(Number(n));
  if (!Number.isFinite(v)) return null;
  return Math.min(BPM_MAX, Math.max(BPM_MIN, v));
}
