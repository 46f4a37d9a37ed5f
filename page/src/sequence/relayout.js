// The tiles are laid out again when the viewer changes size by 2 px or more, or the dock layout changes.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { isSeqModeSwitching } from './mode.js';
import { viewerBox } from './viewport.js';
import { asRelayout, setPaintRefit } from './paint.js';
import { applyZoom, updateZoomPolicy, getSeqChainMode } from '../core/zoom.js';
import { playerFocusIdx } from '../core/player_steps.js';

const RELAYOUT_DELAY_MS = 70;

export function relayoutSequenceOverlay(win) {
  if (win.__tvRelayoutRunning || isSeqModeSwitching(win)) return;
  const wrap = byId(win, 'canvasWrap');
  const items = win.lastSeqItems;
  if (!wrap || wrap.style.display === 'none' || !win.sequenceMode || !Array.isArray(items) || !items.length) return;
  win.__tvRelayoutRunning = true;
  try {
    if (!updateZoomPolicy(win)) applyZoom(win);
    const idx = Math.min(items.length - 1, Math.max(0, playerFocusIdx(win) ?? 0));
    if (getSeqChainMode(win) === 'snap') win.drawSequenceSnapWindow(items, idx);
    else asRelayout(win, () => win.drawSequence(items));
    win.showSeqHighlightForIdx(idx);
  } finally {
    win.__tvRelayoutRunning = false;
  }
}

export function scheduleSequenceOverlayRelayout(win) {
  if (isSeqModeSwitching(win)) return;
  if (win.__tvSeqRelayoutRaf) {
    attempt('relayout: cancelAnimationFrame', () => win.cancelAnimationFrame(win.__tvSeqRelayoutRaf));
  }
  if (win.__tvSeqRelayoutTimer) attempt('relayout: clearTimeout', () => win.clearTimeout(win.__tvSeqRelayoutTimer));
  // Whichever comes first, two frames or the delay, lays the tiles out once and calls off the other.
  const run = () => {
    if (win.__tvSeqRelayoutRaf) {
      attempt('relayout: cancelAnimationFrame', () => win.cancelAnimationFrame(win.__tvSeqRelayoutRaf));
    }
    if (win.__tvSeqRelayoutTimer) attempt('relayout: clearTimeout', () => win.clearTimeout(win.__tvSeqRelayoutTimer));
    win.__tvSeqRelayoutRaf = 0;
    win.__tvSeqRelayoutTimer = 0;
    relayoutSequenceOverlay(win);
  };
  win.__tvSeqRelayoutRaf = win.requestAnimationFrame(() => {
    win.__tvSeqRelayoutRaf = win.requestAnimationFrame(run);
  });
  win.__tvSeqRelayoutTimer = win.setTimeout(run, RELAYOUT_DELAY_MS);
}

/** Size changes of 2 px or more and every dock layout change lead to one relayout. */
export function bindRelayout(win) {
  let last = null;
  const movedFrom = (size) => !last || Math.abs(size[0] - last[0]) >= 2 || Math.abs(size[1] - last[1]) >= 2;
  const check = () => {
    const box = viewerBox(win);
    if (!box) return;
    const size = [box.clientWidth, box.clientHeight];
    win.__tvViewerSizeSeen = size;
    const moved = movedFrom(size);
    if (last && moved) win.__tvScheduleSequenceOverlayRelayout('resize');
    if (moved) last = size;
  };
  // A size change not yet seen when the tiles are about to be painted: laid out for it now, painted once. The
  // relayout the change schedules when it is seen then finds the tiles as they should be and paints nothing.
  setPaintRefit(win, () => {
    const box = viewerBox(win);
    if (box && last && movedFrom([box.clientWidth, box.clientHeight])) relayoutSequenceOverlay(win);
  });
  win.__tvScheduleSequenceOverlayRelayout = () => scheduleSequenceOverlayRelayout(win);
  win.__tvRelayoutSequenceOverlay = () => relayoutSequenceOverlay(win);
  const box = viewerBox(win);
  if (box && typeof win.ResizeObserver === 'function') new win.ResizeObserver(check).observe(box);
  win.addEventListener('resize', check);
  win.document.addEventListener('fullscreenchange', check);
  win.addEventListener('tv:dock-layout-changed', () => win.__tvScheduleSequenceOverlayRelayout('dock'));
  check();
}
