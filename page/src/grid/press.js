// Pressing the notes grid: a button (or the nearest one, between buttons) is selected and sounds while held;
// moving 8 px turns the press into a drag of the note onto the sequence.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { startNotePreviewHoldByName, stopNotePreviewHold } from '../sound/parts.js';
import { noteItemKey, selectNote } from './render.js';
import { startNoteDrag } from './drag.js';

export const DRAG_PX = 8;
const HOLD = 'qb-hold';

function nearestButton(box, x, y) {
  let best = null;
  let bestD = Infinity;
  for (const el of box.querySelectorAll('.note-item')) {
    const r = el.getBoundingClientRect();
    const d = (r.left + r.width / 2 - x) ** 2 + (r.top + r.height / 2 - y) ** 2;
    if (d < bestD) {
      bestD = d;
      best = el;
    }
  }
  return best;
}

function outside(el, x, y) {
  const r = el.getBoundingClientRect();
  return x < r.left || x > r.right || y < r.top || y > r.bottom;
}

/** Follows one press from pointer down to release. */
function followPress(win, box, btn, ev, background) {
  const key = noteItemKey(btn);
  const x0 = ev.clientX;
  const y0 = ev.clientY;
  const doc = win.document;
  let drag = null;
  let sounding = true;
  const silence = () => {
    if (!sounding) return;
    sounding = false;
    stopNotePreviewHold(win);
    btn.classList.remove(HOLD);
  };
  const finish = (e, dropped) => {
    doc.removeEventListener('pointermove', onMove, true);
    doc.removeEventListener('pointerup', onUp, true);
    doc.removeEventListener('pointercancel', onCancel, true);
    win.removeEventListener('blur', onCancel);
    silence();
    if (drag) attempt('grid: drag end', () => (dropped ? drag.end(e.clientX, e.clientY) : drag.end(NaN, NaN)));
    if (drag) {
      win.setTimeout(() => {
        btn.__qbSuppressClick = false;
      }, 0);
    }
  };
  const onMove = (e) => {
    if (drag) return void drag.move(e.clientX, e.clientY);
    if (background && outside(box, e.clientX, e.clientY)) silence();
    if (Math.hypot(e.clientX - x0, e.clientY - y0) < DRAG_PX) return;
    silence();
    btn.__qbSuppressClick = true;
    drag = startNoteDrag(win, key, e.clientX, e.clientY);
  };
  const onUp = (e) => finish(e, true);
  const onCancel = (e) => finish(e, false);
  doc.addEventListener('pointermove', onMove, true);
  doc.addEventListener('pointerup', onUp, true);
  doc.addEventListener('pointercancel', onCancel, true);
  win.addEventListener('blur', onCancel);
}

function onPointerDown(win, box, ev) {
  if (ev.isPrimary === false || (ev.pointerType === 'mouse' && ev.button !== 0)) return;
  const own = ev.target?.closest?.('.note-item');
  const btn = own ?? nearestButton(box, ev.clientX, ev.clientY);
  if (!btn) return;
  if (!own) ev.preventDefault();
  const key = noteItemKey(btn);
  selectNote(win, key);
  btn.__qbPressSelected = true;
  startNotePreviewHoldByName(win, key);
  btn.classList.add(HOLD);
  followPress(win, box, btn, ev, !own);
}

function onClick(win, ev) {
  const btn = ev.target?.closest?.('.note-item');
  if (!btn) return;
  if (btn.__qbSuppressClick || btn.__qbPressSelected) {
    btn.__qbPressSelected = false;
    return;
  }
  selectNote(win, noteItemKey(btn));
}

export function bindGridPress(win) {
  const box = byId(win, 'notesBox');
  if (!box) return;
  box.addEventListener('pointerdown', (ev) => attempt('grid: press', () => onPointerDown(win, box, ev)));
  box.addEventListener('click', (ev) => attempt('grid: click', () => onClick(win, ev)));
  box.addEventListener('dragstart', (ev) => ev.preventDefault());
}
