// Which tile sounds at a time, and where the viewer scrolls to keep the active tile in sight. Pure.

const known = (v) => v !== null && v !== undefined && Number.isFinite(v);

/** The last index whose onset is <= sec (unknown onsets count as later than any time); -1 without a table. */
export function findIdxForTime(secs, sec) {
  if (!Array.isArray(secs) || !secs.length) return -1;
  const t = Math.max(0, Number.isFinite(Number(sec)) ? Number(sec) : 0);
  let lo = 0;
  let hi = secs.length - 1;
  let ans = 0;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    if (known(secs[mid]) && secs[mid] <= t) {
      ans = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return ans;
}

/** The follow pointer for a time: scanning in order, the last known onset <= sec + 0.5 ms; 0 when none. */
export function followIdxFromTime(secs, sec) {
  let idx = 0;
  for (let i = 0; i < (secs?.length ?? 0); i++) {
    if (!known(secs[i])) continue;
    if (secs[i] > sec + 0.0005) break;
    idx = i;
  }
  return idx;
}

/** Play mode: keep the tile 40 px inside the viewer, scrolling smoothly; null when it is in sight. */
export function playScrollTarget({ topPx, bottomPx, scrollTop, clientHeight }) {
  if (topPx < scrollTop + 40) return Math.max(0, topPx - 40);
  if (bottomPx > scrollTop + clientHeight - 40) return Math.max(0, bottomPx - clientHeight + 40);
  return null;
}

/** Learn mode: centre the tile's row; hand entry only moves down, keeping a small bottom margin. */
export function learnScrollTarget({ topPx, height, scrollTop, clientHeight, handEntry }) {
  if (!handEntry) return Math.max(0, topPx - Math.max(0, (clientHeight - height) / 2));
  const m = Math.min(18, Math.max(8, height * 0.14));
  const bottomPx = topPx + height;
  if (bottomPx > scrollTop + Math.max(1, clientHeight) - m) return Math.max(scrollTop, bottomPx - clientHeight + m);
  return null;
}

/** A Learn-mode jump is made only 60 ms after the last one and when it moves more than 8 px (2 px in hand entry). */
export function learnJumpAllowed({ target, scrollTop, nowMs, lastJumpMs, handEntry }) {
  if (target === null) return false;
  if (Number.isFinite(lastJumpMs) && nowMs - lastJumpMs <= 60) return false;
  return Math.abs(target - scrollTop) > (handEntry ? 2 : 8);
}
