// The note sequence as timed items: ordering on the anchor, shifts, and the timed copy that playback reads.
// Pure: every function takes what it needs and changes only the list it is given.

const isRecord = (v) => Boolean(v) && typeof v === 'object';
const finite = (v) => Number.isFinite(Number(v)) && v !== null && v !== '';
const num = (v, fallback = 0) => (finite(v) ? Number(v) : fallback);

/** Sorts by onset (stable), moves the first onto the anchor when it is known, and lifts negative onsets to 0. */
export function normalizeSeqStarts(items, anchor) {
  if (!Array.isArray(items)) return;
  const records = items.filter(isRecord);
  items.sort((a, b) => (isRecord(a) ? num(a.startTicks) : 0) - (isRecord(b) ? num(b.startTicks) : 0));
  if (!records.length) return;
  const first = items.find(isRecord);
  if (finite(anchor)) {
    const delta = Number(anchor) - num(first.startTicks);
    for (const r of records) r.startTicks = num(r.startTicks) + delta;
  }
  for (const r of records) if (!finite(r.startTicks)) r.startTicks = 0;
  const min = Math.min(...records.map((r) => r.startTicks));
  if (min < 0) for (const r of records) r.startTicks += -min;
}

const usableDelta = (d) => finite(d) && Number(d) !== 0;

export function shiftFromIndex(items, fromIdx, deltaTicks) {
  if (!usableDelta(deltaTicks)) return;
  for (let i = Math.max(0, fromIdx); i < items.length; i++) {
    if (isRecord(items[i])) items[i].startTicks = num(items[i].startTicks) + Number(deltaTicks);
  }
}

/** Shifts the notes that start strictly after a tick, so notes sounding together at that tick stay put. */
export function shiftAfterTick(items, tickExclusive, deltaTicks) {
  if (!usableDelta(deltaTicks) || !finite(tickExclusive)) return;
  for (const r of items) {
    if (!isRecord(r)) continue;
    if (!finite(r.startTicks)) r.startTicks = 0;
    else if (Number(r.startTicks) > Number(tickExclusive)) r.startTicks = Number(r.startTicks) + Number(deltaTicks);
  }
}

export function findNextStartAfterIdx(items, idx, startTicks) {
  if (!finite(startTicks)) return null;
  for (let i = idx + 1; i < items.length; i++) {
    const s = items[i]?.startTicks;
    if (finite(s) && Number(s) > Number(startTicks)) return Number(s);
  }
  return null;
}

export function hasSameStartAround(items, idx, startTicks) {
  return [idx, idx - 1].some((i) => isRecord(items[i]) && items[i].startTicks === startTicks);
}

export function isTimedSeqArray(list) {
  if (!Array.isArray(list) || !list.length || !isRecord(list[0])) return false;
  for (const r of list) {
    if (!isRecord(r)) return false;
    if (finite(r.startTicks) || finite(r.durTicks)) return true;
  }
  return false;
}

/** A vibrato record copied into a timed list: `on` and three numbers, a missing number becoming 0. */
export function copyVib(vib) {
  if (!isRecord(vib)) return null;
  return { on: Boolean(vib.on), tailMs: num(vib.tailMs), rateHz: num(vib.rateHz), depthCents: num(vib.depthCents) };
}

/** The onset in ticks of each item: its own, else the timing list's at that index, else null. */
export function onsetTicksTable(items, detailed) {
  if (!Array.isArray(items) || !items.length) return null;
  return items.map((it, i) => {
    if (isRecord(it) && finite(it.startTicks)) return Number(it.startTicks);
    const d = Array.isArray(detailed) ? detailed[i]?.startTicks : undefined;
    return finite(d) ? Number(d) : null;
  });
}

/** The seconds table of a ticks table; null entries where unknown, null without a table. */
export function onsetSecTable(ticksTable, toSeconds) {
  if (!Array.isArray(ticksTable) || !ticksTable.length) return null;
  return ticksTable.map((t) => {
    if (t === null) return null;
    const s = toSeconds(t);
    return Number.isFinite(s) ? s : null;
  });
}

/** Whole milliseconds of a tick count, at least 1. */
export function ticksToMsWith(ticks, toSeconds) {
  return Math.max(1, Math.round(toSeconds(ticks) * 1000));
}

/** Whole ticks of milliseconds, at least 1 (0 ms counts as 1 ms). */
export function msToTicksWith(ms, toTicks) {
  return Math.max(1, Math.round(toTicks(Math.max(0.001, ms / 1000))));
}
