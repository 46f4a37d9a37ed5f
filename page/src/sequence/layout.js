// Tile geometry: the Learn-mode rows, the Play-mode strip and its progress, in canvas units. Pure.

export const TILE_GAP = 26;
export const LABEL_H = 28;
export const MAX_CANVAS_H = 30000;
const MIN_ZOOM = 0.05;

export function tileHeight(baseH) {
  return baseH + LABEL_H;
}

/** Width in canvas units that the viewer shows at zoom z (1200 px without a viewer), at least 1. */
export function availableWidth(clientWidth, z) {
  const w = Number.isFinite(clientWidth) ? clientWidth : 1200;
  return Math.max(1, Math.floor(w / Math.max(MIN_ZOOM, z)));
}

/** Wrapped rows: a row always holds one tile; totalH is the lowest tile bottom, at least one tile height. */
export function learnLayout(count, { availW, baseW, tileH }) {
  const placed = [];
  let x = 0;
  let y = 0;
  for (let idx = 0; idx < count; idx++) {
    if (x > 0 && x + baseW > availW) {
      x = 0;
      y += tileH + TILE_GAP;
    }
    placed.push({ x, y, idx });
    x += baseW + TILE_GAP;
  }
  const totalH = placed.length ? placed[placed.length - 1].y + tileH : tileH;
  return { placed, totalH: Math.max(tileH, totalH) };
}

/** Tiles whose rows meet the band [y0 - 2 tile heights, y0 + viewH + 2 tile heights]. */
export function bandTiles(placed, { y0, viewH, tileH }) {
  const lo = y0 - 2 * tileH;
  const hi = y0 + viewH + 2 * tileH;
  return placed.filter((p) => p.y + tileH >= lo && p.y <= hi);
}

/** The live-input timing window in seconds, from its stored milliseconds (80..1000, 360 when unset). */
export function timingWindowSec(stored) {
  const n = Number.parseInt(stored, 10);
  const ms = Number.isFinite(n) ? Math.min(1000, Math.max(80, n)) : 360;
  return ms / 1000;
}

/** How far the strip has slid from the current note toward the next: 0..0.999. */
export function snapProgress({ cur, start, next, windowSec }) {
  if (!Number.isFinite(cur) || !Number.isFinite(start)) return 0;
  let boundary = Number.isFinite(next) ? next : -Infinity;
  if (!(boundary > start)) boundary = start + Math.min(2.5, Math.max(0.18, windowSec));
  const span = Math.max(0.05, boundary - start);
  return Math.min(0.999, Math.max(0, (cur - start) / span));
}

const known = (v) => v !== null && v !== undefined && Number.isFinite(v);

/**
 * The item window [lo, hi] an A-B loop confines the strip to, or null without an active loop: the loop's own tile
 * indexes, else its seconds over the onset table, else its ticks over the timing list.
 */
export function loopWindow(loop, { count, secs, ticks }) {
  if (!(loop?.enabled && loop.hasStart && loop.hasEnd && loop.end - loop.start > 0.02) || !count) return null;
  const clampIdx = (v) => Math.min(count - 1, Math.max(0, Math.trunc(v)));
  if (Number.isFinite(loop.startIdx) && Number.isFinite(loop.endIdx)) {
    const lo = clampIdx(loop.startIdx);
    return { lo, hi: Math.max(lo, clampIdx(loop.endIdx)) };
  }
  const scan = (table, from, first, last) => {
    let lo = table.findIndex((v) => known(v) && v >= first);
    if (lo < 0) lo = count - 1;
    let hi = lo;
    for (let i = from === 'lo' ? lo : 0; i < count; i++) {
      if (!known(table[i])) continue;
      if (table[i] > last) break;
      hi = i;
    }
    return { lo, hi: Math.max(lo, hi) };
  };
  if (Array.isArray(secs) && secs.length === count) return scan(secs, 'lo', loop.start - 0.0005, loop.end + 0.0005);
  if (
    Array.isArray(ticks) &&
    ticks.length === count &&
    Number.isFinite(loop.startTicks) &&
    Number.isFinite(loop.endTicks)
  ) {
    return scan(ticks, 'zero', loop.startTicks, loop.endTicks + 1);
  }
  return null;
}

/** The item after and before `idx`, wrapping inside a loop window. */
export function stripNeighbours(idx, count, span) {
  return {
    next: stripNext(idx, count, span),
    prev: span ? (idx <= span.lo ? span.hi : idx - 1) : idx > 0 ? idx - 1 : null,
  };
}

/** stripNeighbours' next alone (no record: Play mode asks on every frame). */
export function stripNext(idx, count, span) {
  if (span) return idx >= span.hi ? span.lo : idx + 1;
  return idx + 1 < count ? idx + 1 : null;
}

/** One row of tiles: at progress 0 the current tile sits in the second slot; the strip slides left as it grows. */
export function snapPlacement({ count, current, progress, availW, baseW, loop = null }) {
  const step = baseW + TILE_GAP;
  const placed = [];
  if (!count) return placed;
  let s0 = Math.min(Math.max(0, current), count - 1);
  if (loop) s0 = Math.min(loop.hi, Math.max(loop.lo, s0));
  const { prev } = stripNeighbours(s0, count, loop);
  let idx = prev ?? s0;
  let x = prev !== null ? 0 - progress * step : step - progress * step;
  for (let n = 0; n < Math.max(count + 16, 48) && x <= availW && idx !== null && idx < count; n++) {
    if (x + baseW >= -4) placed.push({ x, y: 0, idx });
    x += step;
    idx = stripNext(idx, count, loop);
  }
  return placed;
}
