// The drag rectangle of Learn mode: a left press on the canvas that moves 6 px (|dx| + |dy|) draws a rectangle,
// and the release selects the range from the first to the last tile it meets.
import { byId } from '../core/dom.js';
import { canvasScale, placementsIn } from './hit.js';
import { isOverlayFollowMode, redrawSeq, selState, setSelectionRange } from './selection.js';

export const DRAG_MIN_PX = 6;

export function dragState(win) {
  win.__seqDragSel ??= { active: false, dragging: false, x0: 0, y0: 0, suppressClick: false, _bound: false };
  return win.__seqDragSel;
}

function rectEl(win) {
  let el = byId(win, 'seqDragRect');
  if (el) return el;
  el = win.document.createElement('div');
  el.id = 'seqDragRect';
  el.style.display = 'none';
  byId(win, 'canvasWrap')?.append(el);
  return el;
}

function onDown(win, ev) {
  if (ev.button !== 0 || !win.sequenceMode || !isOverlayFollowMode(win) || ev.altKey || ev.metaKey || ev.ctrlKey) {
    return;
  }
  Object.assign(dragState(win), {
    active: true,
    dragging: false,
    x0: ev.clientX,
    y0: ev.clientY,
    suppressClick: false,
  });
  rectEl(win);
  ev.preventDefault();
}

function onMove(win, ev) {
  const st = dragState(win);
  if (!st.active) return;
  if (!st.dragging && Math.abs(ev.clientX - st.x0) + Math.abs(ev.clientY - st.y0) < DRAG_MIN_PX) return;
  st.dragging = true;
  const wrap = byId(win, 'canvasWrap')?.getBoundingClientRect() ?? { left: 0, top: 0 };
  Object.assign(rectEl(win).style, {
    left: `${Math.min(st.x0, ev.clientX) - wrap.left}px`,
    top: `${Math.min(st.y0, ev.clientY) - wrap.top}px`,
    width: `${Math.abs(ev.clientX - st.x0)}px`,
    height: `${Math.abs(ev.clientY - st.y0)}px`,
    display: 'block',
  });
  ev.preventDefault();
}

function onUp(win, ev) {
  const st = dragState(win);
  if (!st.active) return;
  const dragged = st.dragging;
  Object.assign(st, { active: false, dragging: false });
  rectEl(win).style.display = 'none';
  const cv = byId(win, 'cv');
  if (!dragged || !win.sequenceMode || !isOverlayFollowMode(win) || !cv) return;
  const { rect, sx, sy } = canvasScale(cv);
  const y0 = win.__seqVirtual ? Number(win.__seqVirtualY0) || 0 : 0;
  const xs = [st.x0, ev.clientX].map((x) => (x - rect.left) * sx);
  const ys = [st.y0, ev.clientY].map((y) => (y - rect.top) * sy + y0);
  const hit = placementsIn(win, Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys));
  st.suppressClick = true;
  if (!hit.length) return;
  const lo = Math.min(...hit);
  const hi = Math.max(...hit);
  selState(win).anchor = lo;
  setSelectionRange(win, lo, hi);
  redrawSeq(win);
}

export function bindDragRect(win) {
  const st = dragState(win);
  const cv = byId(win, 'cv');
  if (st._bound || !cv) return;
  st._bound = true;
  cv.addEventListener('mousedown', (ev) => onDown(win, ev));
  win.document.addEventListener('mousemove', (ev) => onMove(win, ev), { passive: false });
  win.document.addEventListener('mouseup', (ev) => onUp(win, ev), { passive: false });
}
