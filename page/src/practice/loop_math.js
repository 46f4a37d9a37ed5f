// The A-B loop's arithmetic: validity, the effective bounds over the tile onsets, the end stretched to the end of
// the loop's last note, and when a frame must jump back to A. Pure: seconds are musical (speed 1).

export const MIN_LOOP_SEC = 0.02;
export const JUMP_EARLY_SEC = 0.005;
export const MIN_JUMP_GAP_MS = 120;

const num = (v) => typeof v === 'number' && Number.isFinite(v);

/** A fresh loop record: off, no points. */
export function emptyLoop() {
  return {
    enabled: false,
    start: 0,
    end: 0,
    hasStart: false,
    hasEnd: false,
    startIdx: -1,
    endIdx: -1,
    hasStartIdx: false,
    hasEndIdx: false,
    startTicks: null,
    endTicks: null,
    lastJumpAt: 0,
  };
}

/** Both points set and B more than 0.02 s after A. */
export function loopValid(loop) {
  return Boolean(loop?.hasStart && loop.hasEnd && Number(loop.end) > Number(loop.start) + MIN_LOOP_SEC);
}

/**
 * The effective { startSec, endSec }: the stored seconds, or, with both tile indices set, the onsets of the loop's
 * first tile and of the tile after its last (less 0.5 ms), at the tempo the onset table was built for.
 */
export function loopBoundsSec(loop, secs, durSec) {
  let start = num(loop?.start) ? loop.start : 0;
  let end = num(loop?.end) ? loop.end : 0;
  if (!(loop?.hasStartIdx && loop.hasEndIdx && Array.isArray(secs) && secs.length)) {
    return { startSec: start, endSec: end };
  }
  const sIdx = Math.max(0, Number(loop.startIdx) || 0);
  const eIdx = Math.max(sIdx, Number(loop.endIdx) || 0);
  if (sIdx < secs.length && num(secs[sIdx])) start = secs[sIdx];
  if (eIdx + 1 < secs.length) {
    if (num(secs[eIdx + 1])) end = Math.max(start + 0.0005, secs[eIdx + 1] - 0.0005);
  } else if (num(durSec)) {
    end = durSec;
  }
  if (!(num(end) && end > start)) {
    const last = secs[Math.min(eIdx, secs.length - 1)];
    end = num(last) ? last + 0.2 : start + 0.2;
  }
  return { startSec: start, endSec: end };
}

function lastBefore(values, limit) {
  let found = -1;
  for (let i = 0; i < values.length; i++) {
    if (!num(values[i])) continue;
    if (values[i] < limit) found = i;
    else break;
  }
  return found;
}

/**
 * The loop end moved on to the end of the loop's last note (the next onset, else its own length, else 0.2 s), never
 * before `end` and never past a positive `durSec`. `items` are the timed notes, `secs` their onsets, `toSec` and
 * `toTicks` convert at the song's tempo.
 */
export function stretchedEnd({ end, loop, items, secs, durSec, toSec, toTicks }) {
  let out = end;
  if (Array.isArray(items) && items.length) {
    let last = loop?.hasEndIdx && Number.isInteger(loop.endIdx) && loop.endIdx >= 0 ? loop.endIdx : -1;
    const table = Array.isArray(secs) ? secs : [];
    if (table.length === items.length) {
      const found = lastBefore(table, end - 0.000001);
      if (found >= 0) last = found;
    }
    if (last < 0) {
      last = lastBefore(
        items.map((it) => it?.startTicks),
        toTicks(end),
      );
    }
    const item = items[last];
    if (item) {
      const onset = num(table[last]) ? table[last] : num(item.startTicks) ? toSec(item.startTicks) : end;
      const next = table[last + 1];
      const noteEnd = num(next) && next > onset ? next : item.durTicks > 0 ? onset + toSec(item.durTicks) : onset + 0.2;
      out = Math.max(out, noteEnd);
    }
  }
  return num(durSec) && durSec > 0 ? Math.min(out, durSec) : out;
}

/** Whether a frame at `curSec` reaches the loop's (stretched) end, jumps being at least 120 ms apart (0: none yet). */
export function jumpDue({ curSec, endSec, nowMs, lastJumpAt }) {
  if (curSec < endSec - JUMP_EARLY_SEC) return false;
  const last = Number(lastJumpAt) || 0;
  return !(last > 0 && nowMs - last < MIN_JUMP_GAP_MS);
}
