// Removing notes without tearing the line apart: a note inside a chord moves nothing; a lone note pulls the later
// notes back by its own length at most, never past the space up to the next onset. Works on timed records in place.
import { findNextStartAfterIdx, shiftAfterTick } from '../sequence/model.js';
import { isRecord, ticksOf } from './hit.js';

const onsetOf = (it) =>
  Number.isFinite(Number(it?.startTicks)) && it?.startTicks !== null ? Number(it.startTicks) : 0;

/** Removes item `idx` (a record or a plain name) and closes its gap. */
export function deleteOne(list, idx) {
  const it = list[idx];
  const dur = ticksOf(isRecord(it) ? it.durTicks : 1);
  const start = onsetOf(it);
  const next = findNextStartAfterIdx(list, idx, start);
  list.splice(idx, 1);
  if (!isRecord(it)) return;
  const chord = [idx, idx - 1].some((i) => isRecord(list[i]) && list[i].startTicks === start);
  if (chord) return;
  const gap = next === null ? dur : next - start;
  shiftAfterTick(list, start, -Math.min(dur, gap > 0 ? gap : dur));
}

/** Removes the records at `idxs` (ascending; plain names stay) and closes each emptied onset's gap. */
export function deleteMany(list, idxs) {
  const removed = new Map();
  for (const i of [...idxs].sort((a, b) => b - a)) {
    const it = list[i];
    if (!isRecord(it)) continue;
    list.splice(i, 1);
    const at = onsetOf(it);
    removed.set(at, Math.max(removed.get(at) ?? 0, ticksOf(it.durTicks)));
  }
  for (const at of [...removed.keys()].sort((a, b) => b - a)) {
    const starts = list.filter(isRecord).map(onsetOf);
    if (starts.includes(at)) continue;
    const later = starts.filter((s) => s > at);
    const len = removed.get(at);
    const gap = later.length ? Math.min(...later) - at : len;
    shiftAfterTick(list, at, -Math.min(len, gap > 0 ? gap : len));
  }
  return removed.size;
}
