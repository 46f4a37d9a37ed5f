// Timings and sizes of the pulses on the tiles: the remaining time of a tile, the lite pulse's and the key pulse's
// durations, the key pulse's peak scale. Pure: milliseconds and musical seconds.
import { clamp } from '../core/dom.js';

/** Milliseconds left of a tile ending at `endSec` at playhead `cur`, plus 30 (180..3200); else the fallback (180..1200). */
export function remainingMs({ endSec, cur, fallback }) {
  if (Number.isFinite(cur) && Number.isFinite(endSec)) return clamp(Math.round((endSec - cur) * 1000) + 30, 180, 3200);
  return clamp(Number(fallback) || 420, 180, 1200);
}

export const liteDurationMs = (ms) => (ms > 0 ? clamp(Math.round(ms * 0.42), 170, 300) : 220);
export const keyPulseDurationMs = (ms) => (ms > 0 ? clamp(Math.round(ms * 0.64), 240, 420) : 300);
export const keyPulsePeak = (keys) => (keys >= 7 ? 1.62 : keys >= 4 ? 1.56 : 1.5);
/** The tint's fallback when the tile's end is unknown. */
export const tintFallbackMs = (ms) => (ms > 0 ? Math.round(ms * 0.5) : 420);
