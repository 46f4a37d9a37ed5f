// The timing cues' arithmetic: a tile's effective length, where the playhead stands in the current note, and the
// progress of the note's fill and of the rest before the next note. Pure: musical seconds.
import { clamp } from '../core/dom.js';

export const GAP_MIN_SEC = 0.12;
const num = (v) => typeof v === 'number' && Number.isFinite(v);
const onsetOf = (secs, i) => (num(secs[i]) ? secs[i] : 0);

/** The first tile after `i` whose onset is later than tile i's by more than 0.5 ms, or -1. */
export function nextLaterIdx(secs, i) {
  const st = onsetOf(secs, i);
  for (let j = i + 1; j < secs.length; j++) if (onsetOf(secs, j) > st + 0.0005) return j;
  return -1;
}

/** Seconds tile i sounds: its length or the distance to the next later onset, the smaller, 0.06..12 s (0.5 s unknown). */
export function effectiveDuration(secs, i, lengthSec) {
  if (!Array.isArray(secs) || !secs.length || !(i >= 0 && i < secs.length)) return 0.5;
  const next = nextLaterIdx(secs, i);
  const toNext = next >= 0 ? onsetOf(secs, next) - onsetOf(secs, i) : NaN;
  const len = num(lengthSec) && lengthSec > 0 ? lengthSec : NaN;
  let d = 0.5;
  if (num(len) && num(toNext)) d = Math.min(len, toNext);
  else if (num(len)) d = len;
  else if (num(toNext)) d = toNext;
  return clamp(d, 0.06, 12);
}

/** { cur, curSt, curEnd, dur, next, nextSt } for the follow pointer `ptr`, or null without timing. */
export function timingAt(secs, ptr, lengthSec) {
  const i = Math.trunc(Number(ptr));
  if (!Array.isArray(secs) || !secs.length || !(i >= 0 && i < secs.length)) return null;
  const curSt = onsetOf(secs, i);
  const dur = effectiveDuration(secs, i, lengthSec);
  const next = nextLaterIdx(secs, i);
  return { idx: i, curSt, dur, curEnd: curSt + dur, next, nextSt: next >= 0 ? onsetOf(secs, next) : NaN };
}

/** The note fill's progress 0..1, or null when the fill is cleared. */
export function fillProgress(t, cur) {
  if (!t || cur < t.curSt - 0.02 || cur >= t.curEnd - 0.002) return null;
  return clamp((cur - t.curSt) / t.dur, 0, 1);
}

/** The rest bar's progress 0..1, or null when no bar shows (no next note, a rest of 0.12 s or less, outside it). */
export function gapProgress(t, cur) {
  if (!t || t.next < 0) return null;
  const gap = t.nextSt - t.curEnd;
  if (gap <= GAP_MIN_SEC + 1e-9 || cur < t.curEnd - 0.004 || cur >= t.nextSt) return null;
  return clamp(1 - (t.nextSt - cur) / gap, 0, 1);
}
