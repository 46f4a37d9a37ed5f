// Dragging a tool window by its header: a docked window leaves the stack once the pointer has moved more than 4 px
// (a placeholder keeps its place), a floating one follows the pointer inside the window, and a drop over the dock
// zone docks it where the placeholder stands.
import { byId, clamp } from '../core/dom.js';
import {
  dockHover,
  pointInZone,
  quietDockBackdrops,
  raiseModal,
  setDockedStyle,
  stack,
  undockModal,
  zone,
} from './dock.js';

const THRESHOLD = 4;
const EDGE = 8;
const EDGE_SCROLL = 24;
const SCROLL_STEP = 14;
const NO_DRAG = 'button, input, select, textarea, a, label';

/** A floating window's position, kept 8 px inside the browser window (a window too big for it sits at 8, 8). */
export function clampToWindow(left, top, { width, height, winWidth, winHeight }) {
  return {
    left: clamp(left, EDGE, Math.max(EDGE, winWidth - width - EDGE)),
    top: clamp(top, EDGE, Math.max(EDGE, winHeight - height - EDGE)),
  };
}

export const dragStarts = (target, button) => button === 0 && !target?.closest?.(NO_DRAG);

function makePlaceholder(win, height) {
  const ph = win.document.createElement('div');
  ph.className = 'dockPlaceholder';
  ph.style.height = `${clamp(height, 22, 120)}px`;
  ph.classList.toggle('compact', height < 40);
  return ph;
}

/** Places the placeholder before the first stack child whose middle lies below the pointer, else at the end. */
function placePlaceholder(win, el, ph, y) {
  const st = stack(win);
  const before =
    [...st.children].find(
      (c) =>
        c !== el &&
        c !== ph &&
        (() => {
          const r = c.getBoundingClientRect();
          return r.top + r.height / 2 > y;
        })(),
    ) ?? null;
  if (ph.parentElement === st && ph.nextElementSibling === before) return;
  st.insertBefore(ph, before);
}

function scrollNearEdge(win, y) {
  const z = zone(win);
  const r = z.getBoundingClientRect();
  if (y - r.top <= EDGE_SCROLL) z.scrollTop -= SCROLL_STEP;
  else if (r.bottom - y <= EDGE_SCROLL) z.scrollTop += SCROLL_STEP;
}

export function initModalDrag(win, modalId, headerId) {
  const el = byId(win, modalId);
  const header = byId(win, headerId) ?? el?.querySelector('.settings-header');
  if (!el || !header) return false;
  const d = {
    dragging: false,
    pointer: null,
    sx: 0,
    sy: 0,
    left: 0,
    top: 0,
    w: 0,
    h: 0,
    pending: false,
    lx: 0,
    ly: 0,
    ph: null,
  };
  const measure = () => {
    const r = el.getBoundingClientRect();
    Object.assign(d, { left: r.left, top: r.top, w: r.width, h: r.height });
  };
  const dropPlaceholder = () => {
    d.ph?.remove();
    d.ph = null;
  };
  header.addEventListener('pointerdown', (ev) => {
    if (!dragStarts(ev.target, ev.button)) return;
    Object.assign(d, {
      dragging: true,
      pointer: ev.pointerId,
      sx: ev.clientX,
      sy: ev.clientY,
      lx: ev.clientX,
      ly: ev.clientY,
    });
    raiseModal(win, el);
    measure();
    el.style.transform = 'none';
    if (!el.classList.contains('docked')) Object.assign(el.style, { left: `${d.left}px`, top: `${d.top}px` });
    d.pending = el.classList.contains('docked');
    try {
      header.setPointerCapture?.(ev.pointerId);
    } catch {
      // a pointer the browser no longer knows cannot be captured; the drag goes on without capture
    }
    ev.preventDefault();
  });
  win.addEventListener('pointermove', (ev) => {
    if (!d.dragging || ev.pointerId !== d.pointer) return;
    Object.assign(d, { lx: ev.clientX, ly: ev.clientY });
    const dx = ev.clientX - d.sx;
    const dy = ev.clientY - d.sy;
    if (d.pending && Math.abs(dx) + Math.abs(dy) > THRESHOLD) {
      d.pending = false;
      if (el.parentElement === stack(win)) {
        d.ph = makePlaceholder(win, el.getBoundingClientRect().height);
        el.before(d.ph);
      }
      undockModal(win, el);
      measure();
      Object.assign(d, { sx: ev.clientX, sy: ev.clientY });
      return;
    }
    if (el.classList.contains('docked')) return;
    const at = clampToWindow(d.left + dx, d.top + dy, {
      width: d.w,
      height: d.h,
      winWidth: win.innerWidth,
      winHeight: win.innerHeight,
    });
    Object.assign(el.style, { left: `${at.left}px`, top: `${at.top}px` });
    if (stack(win) && pointInZone(win, ev.clientX, ev.clientY)) {
      dockHover(win, true);
      scrollNearEdge(win, ev.clientY);
      d.ph ??= makePlaceholder(win, el.getBoundingClientRect().height);
      placePlaceholder(win, el, d.ph, ev.clientY);
    } else {
      dockHover(win, false);
      dropPlaceholder();
    }
  });
  const end = (ev) => {
    if (!d.dragging || ev.pointerId !== d.pointer) return;
    d.dragging = false;
    if (d.pending) {
      d.pending = false;
      return;
    }
    dockHover(win, false);
    const x = Number.isFinite(ev.clientX) ? ev.clientX : d.lx;
    const y = Number.isFinite(ev.clientY) ? ev.clientY : d.ly;
    const st = stack(win);
    if (st && !el.classList.contains('docked') && pointInZone(win, x, y)) {
      if (d.ph?.parentElement === st) st.insertBefore(el, d.ph);
      else st.append(el);
      setDockedStyle(el);
      quietDockBackdrops(win, false);
    }
    dropPlaceholder();
    if (typeof el.__dockSaveRect === 'function') el.__dockSaveRect();
  };
  win.addEventListener('pointerup', end);
  win.addEventListener('pointercancel', end);
  return true;
}

/** Settings keeps its offset to the pointer when pulled out of the stack, and stays inside the window on resize. */
export function bindSettingsDrag(win) {
  const el = byId(win, 'settingsModal');
  const header = byId(win, 'settingsHeader') ?? el?.querySelector('.settings-header');
  if (!el || !header) return;
  const d = { on: false, pointer: null, x: 0, y: 0, left: 0, top: 0 };
  header.addEventListener('pointerdown', (ev) => {
    if (!dragStarts(ev.target, ev.button)) return;
    const r = el.getBoundingClientRect();
    Object.assign(d, { on: true, pointer: ev.pointerId, x: ev.clientX, y: ev.clientY, left: r.left, top: r.top });
    Object.assign(el.style, { transform: 'none', left: `${r.left}px`, top: `${r.top}px` });
  });
  win.addEventListener('pointermove', (ev) => {
    if (!d.on || ev.pointerId !== d.pointer) return;
    const r = el.getBoundingClientRect();
    const at = clampToWindow(d.left + ev.clientX - d.x, d.top + ev.clientY - d.y, {
      width: r.width,
      height: r.height,
      winWidth: win.innerWidth,
      winHeight: win.innerHeight,
    });
    Object.assign(el.style, { left: `${at.left}px`, top: `${at.top}px` });
  });
  const end = (ev) => {
    if (ev.pointerId === d.pointer) d.on = false;
  };
  win.addEventListener('pointerup', end);
  win.addEventListener('pointercancel', end);
  win.addEventListener('resize', () => {
    if (/translate/.test(el.style.transform)) return;
    const r = el.getBoundingClientRect();
    const at = clampToWindow(r.left, r.top, {
      width: r.width,
      height: r.height,
      winWidth: win.innerWidth,
      winHeight: win.innerHeight,
    });
    Object.assign(el.style, { left: `${at.left}px`, top: `${at.top}px` });
  });
}
