// Keeping the tile of a captured note in view: the scroll position that shows it, and the scroll run at once and
// again at the next frame, the latter dropped when a newer capture came first.
import { clamp } from '../core/dom.js';
import { canvasUnits } from '../sequence/canvas_units.js';
import { playbackRunning } from '../sequence/highlight.js';
import { viewerBox } from '../sequence/viewport.js';

const MIN_STEP_PX = 2;

/**
 * The scroll position that brings a tile into view, or null when it is in view or the move is 2 px or less.
 * y and tileH are canvas pixels; scale is the canvas's pixels per shown pixel (height).
 */
export function focusScrollTarget({ y, tileH, scale, scrollTop, viewHeight }) {
  const s = Number.isFinite(scale) && scale > 0 ? scale : 1;
  const top = y / s;
  const h = Math.max(1, tileH / s);
  const bottom = top + h;
  const topMargin = clamp(0.08 * h, 4, 10);
  const bottomMargin = clamp(0.1 * h, 6, 12);
  let target = null;
  if (top < scrollTop + topMargin) target = Math.max(0, top - topMargin);
  else if (bottom > scrollTop + viewHeight - bottomMargin) target = Math.max(0, bottom - viewHeight + bottomMargin);
  if (target === null || Math.abs(target - scrollTop) <= MIN_STEP_PX) return null;
  return target;
}

function scrollToFocus(win, idx, inContext) {
  if (!inContext(win) || playbackRunning(win)) return;
  const p = win.lastSeqPlacedByIdx?.[idx];
  const cv = win.document.getElementById('cv');
  const box = viewerBox(win);
  if (!p || !cv || !box) return;
  const shown = cv.getBoundingClientRect().height;
  const target = focusScrollTarget({
    y: Number(p.y) || 0,
    tileH: Number(win.lastSeqTileH) || 0,
    scale: shown > 0 ? canvasUnits(cv).h / shown : 1,
    scrollTop: box.scrollTop,
    viewHeight: box.clientHeight,
  });
  if (target !== null) box.scrollTop = target;
}

/** Scrolls now and at the next frame; a newer call cancels the pending frame of an older one. */
export function keepFocusInView(win, idx, inContext) {
  const state = win.__tvLiveFocusScroll ?? (win.__tvLiveFocusScroll = { token: 0, frame: 0 });
  state.token += 1;
  const token = state.token;
  if (state.frame && typeof win.cancelAnimationFrame === 'function') win.cancelAnimationFrame(state.frame);
  state.frame = 0;
  const run = () => {
    try {
      scrollToFocus(win, idx, inContext);
    } catch {
      /* a tile out of view is no reason to lose the captured note */
    }
  };
  run();
  if (typeof win.requestAnimationFrame !== 'function') return;
  state.frame = win.requestAnimationFrame(() => {
    state.frame = 0;
    if (state.token === token) run();
  });
}
