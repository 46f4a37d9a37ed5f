// Seek arithmetic: the playhead, the slider's maximum and value, time labels, the pending position and the
// preferred focus tile. Pure.

const num = (v) => (v === null || v === undefined || v === '' ? NaN : Number(v));
const positive = (v) => Number.isFinite(num(v)) && num(v) > 0;

/** Musical seconds at the playhead: the dragged slider, else the running context, else the slider. */
export function playheadSec({ userSeeking, sliderValue, ctxTime, offsetSec, startCtxTime, speed }) {
  const slider = Number.isFinite(num(sliderValue)) ? num(sliderValue) : 0;
  if (userSeeking) return slider;
  // A run's clock starts a little ahead of the audio clock: until it does, the playhead stays where the run starts.
  if (Number.isFinite(ctxTime)) return Math.max(0, offsetSec + Math.max(0, ctxTime - startCtxTime) * speed);
  return slider;
}

/** The slider's new maximum and value; a missing duration never shrinks the bar and the maximum is never 0. */
export function seekBar({ sec, dur, fallbacks = [], curMax }) {
  const max = seekMax(sec, dur, fallbacks, curMax);
  return { max, value: seekValue(sec, max), oldMax: orZero(curMax) };
}

const orZero = (v) => (Number.isFinite(num(v)) && num(v) >= 0 ? num(v) : 0);

/** seekBar's maximum, for the follow loop's frames (no records made). */
export function seekMax(sec, dur, fallbacks, curMax) {
  const s = orZero(sec);
  let d = positive(dur) ? dur : undefined;
  for (let i = 0; d === undefined && i < fallbacks.length; i++) if (positive(fallbacks[i])) d = fallbacks[i];
  let max = d !== undefined ? Math.max(num(d), s) : Math.max(orZero(curMax), s);
  if (max === 0) max = Math.max(1, s + 1);
  return max;
}

/** seekBar's value under the maximum `max`. */
export const seekValue = (sec, max) => Math.min(orZero(sec), max);

/** Seconds of a label "M:SS", "H:MM:SS" or a plain number (the last part may carry a fraction); NaN otherwise. */
export function parseTimeLabelToSec(text) {
  const parts = String(text ?? '')
    .trim()
    .split(':')
    .map((p) => p.trim())
    .filter((p) => p !== '');
  if (!parts.length) return NaN;
  if (parts.length === 1) return Number.isFinite(Number(parts[0])) ? Number(parts[0]) : NaN;
  let total = 0;
  for (let i = 0; i < parts.length; i++) {
    const last = i === parts.length - 1;
    if (!(last ? /^\d+(\.\d+)?$/ : /^\d+$/).test(parts[i])) return NaN;
    total = total * 60 + Number(parts[i]);
  }
  return total;
}

/** The position kept for the next Play when a tile is picked while no playback runs. */
export function pendingNav({ sec, ticks, trackIdx }) {
  const s = Number.isFinite(num(sec)) ? Math.max(0, num(sec)) : 0;
  const t = Number.isFinite(num(ticks)) ? Math.max(0, Math.round(num(ticks))) : null;
  return { trackIdx, sec: s, ticks: t };
}

const focusable = (v) => Number.isFinite(num(v)) && num(v) >= 0;

/** The tile the sequence view keeps in focus; -1 without tiles. */
export function preferredFocusIdx({ count, activeIdx, followPtr, playheadIdx, handEntryIdle, liveFocusIdx }) {
  if (!count) return -1;
  const max = count - 1;
  const clamp = (v) => Math.min(max, Math.max(0, Math.trunc(num(v))));
  if (handEntryIdle && focusable(liveFocusIdx)) return clamp(liveFocusIdx);
  const first = [activeIdx, followPtr, playheadIdx].find(focusable);
  return first === undefined ? 0 : clamp(first);
}
