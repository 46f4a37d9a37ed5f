// The Learn-mode tiles are painted at the next animation frame, once: a layout asks for a paint and every later
// layout before that frame replaces the request, so that an opening followed by the zoom's fit paints the tiles
// once. A relayout whose layout and look match what the canvas already shows paints nothing.
import { attempt } from '../core/report.js';

/** The paint waiting for the next frame, per window: { key, paint, raf }. */
const pending = new WeakMap();
/** The key of what the canvas shows after the last full Learn-mode paint, per window. */
const shown = new WeakMap();
const relayouts = new WeakSet();
/** Per window, what fits the tiles to the viewer again when its size changed since they were laid out. */
const refits = new WeakMap();

export const sameKey = (a, b) => Boolean(a && b) && a.length === b.length && a.every((v, i) => v === b[i]);

/** Gives the window's refit: run at the frame of a paint, before it, so that a paint asked for just before the viewer
 * changed size (a header shown, the dock widened) is made at the size the viewer has now, not painted once stale and
 * once more when the resize is seen. */
export function setPaintRefit(win, refit) {
  refits.set(win, refit);
}

/** Paints now what waits for the next frame (before anything else draws on the canvas); `atFrame`: from that frame. */
export function flushPaint(win, atFrame = false) {
  let job = pending.get(win);
  if (!job) return;
  const refit = atFrame ? refits.get(win) : null;
  if (refit) attempt('tiles: refit before paint', refit);
  // The refit may lay the tiles out anew (the waiting paint then shows the new layout) or draw the strip instead.
  job = pending.get(win);
  if (!job) return;
  const before = job.before;
  job.before = null;
  if (before) attempt('tiles: before paint', before);
  pending.delete(win);
  if (job.raf) attempt('tiles: cancelAnimationFrame', () => win.cancelAnimationFrame(job.raf));
  shown.delete(win);
  job.paint();
  shown.set(win, job.key);
}

/** Asks for a full paint of the tiles; `key` lists everything the paint shows (compared element by element). */
export function requestPaint(win, key, paint) {
  const job = pending.get(win);
  if (job) return void Object.assign(job, { key, paint });
  if (relayouts.has(win) && sameKey(shown.get(win), key)) return;
  const next = { key, paint, raf: 0 };
  pending.set(win, next);
  const raf = attempt(
    'tiles: requestAnimationFrame',
    () =>
      win.requestAnimationFrame(() => {
        next.raf = 0;
        flushPaint(win, true);
      }),
    null,
  );
  // Without animation frames (no rendering), the tiles are painted at once.
  if (raf === null || raf === undefined) flushPaint(win);
  else next.raf = raf;
}

/** Runs `fn` once just before the waiting paint (which it may replace by a new layout); at once when none waits. */
export function beforePaint(win, fn) {
  const job = pending.get(win);
  if (job) job.before = fn;
  else attempt('tiles: before paint', fn);
}

/** Forgets a waiting paint: a full redraw of another kind replaces it. */
export function dropPaint(win) {
  const job = pending.get(win);
  if (!job) return;
  pending.delete(win);
  if (job.raf) attempt('tiles: cancelAnimationFrame', () => win.cancelAnimationFrame(job.raf));
}

export const paintPending = (win) => pending.has(win);

/** True while `asRelayout` runs: the list shown is laid out again, its contents unchanged. */
export const inRelayout = (win) => relayouts.has(win);

/** Something else drew on the canvas: the next relayout paints in full. */
export function canvasChanged(win) {
  shown.delete(win);
}

/** Another writer is about to draw over the tiles: the waiting paint comes first, the next relayout paints in full. */
export function drawingOver(win) {
  flushPaint(win);
  canvasChanged(win);
}

/** Runs `fn` as a relayout: its Learn-mode layout paints only when the tiles would look different. */
export function asRelayout(win, fn) {
  relayouts.add(win);
  try {
    return fn();
  } finally {
    relayouts.delete(win);
  }
}
