// The dock manager's operations: one z-order counter, docking a window into the stack by a drop point, floating a
// docked window where it stands, and the Instrument Setup window's opening and closing.
import { byId } from '../core/dom.js';
import { handover } from '../core/handover.js';
import { updateClearBtnVisibility } from '../core/navigation.js';
import { hideWindow, quietBackdrop, showWindow } from '../core/window_frame.js';

const Z_START = 90000;
const counters = new WeakMap(); // window -> last z-index given

export const zone = (win) => byId(win, 'leftBlankSlot');
export const stack = (win) => byId(win, 'dockStack');

export function raiseModal(win, el) {
  if (!el) return;
  const z = (counters.get(win) ?? Z_START) + 1;
  counters.set(win, z);
  el.style.zIndex = String(z);
}

/** The inline values a window floated on the viewer keeps aside, to get them back when it leaves the float. */
export const FLOAT_SAVED_STYLE = [
  'position',
  'left',
  'top',
  'right',
  'bottom',
  'transform',
  'width',
  'maxWidth',
  'maxHeight',
];
const FALLBACK_PANEL = { left: 76, top: 12 };
const FLOAT_INSET = 16;

/** Where a float on the viewer goes: 16 px inside the viewer panel's top left corner, in whole pixels. */
export function floatPlace(panelRect) {
  const at = panelRect ?? FALLBACK_PANEL;
  return { left: Math.round(at.left + FLOAT_INSET), top: Math.round(at.top + FLOAT_INSET) };
}

/** Shows `popup` fixed at the viewer panel's top left corner, raised above the other windows. */
export function floatOnViewer(win, popup) {
  const panel = win.document.querySelector('.panel.viewer');
  const at = floatPlace(panel ? panel.getBoundingClientRect() : null);
  Object.assign(popup.style, {
    position: 'fixed',
    left: `${at.left}px`,
    top: `${at.top}px`,
    right: '',
    bottom: '',
    transform: 'none',
    display: 'block',
  });
  popup.setAttribute('aria-hidden', 'false');
  raiseModal(win, popup);
}

export function dockHover(win, on) {
  zone(win)?.classList.toggle('dock-hover', Boolean(on));
}

export function pointInZone(win, x, y) {
  const z = zone(win);
  if (!z) return false;
  const r = z.getBoundingClientRect();
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

export function setDockedStyle(el) {
  el.classList.add('docked');
  Object.assign(el.style, { transform: 'none', left: '', top: '', right: '', bottom: '', position: 'relative' });
}

/** Backdrops quieted when a window docks: the three of the main tool windows, then those of Import/Export and the mixer. */
export function quietDockBackdrops(win, withTools) {
  const ids = [
    'carnettoBackdrop',
    'metroBackdrop',
    'settingsBackdrop',
    ...(withTools ? ['ioBackdrop', 'midiMixerBackdrop'] : []),
  ];
  for (const id of ids) quietBackdrop(byId(win, id));
}

export function dockModalIfNeeded(win, el, dropX, dropY) {
  const st = stack(win);
  if (!zone(win) || !st || !el) return false;
  let x = dropX;
  let y = dropY;
  if (typeof x !== 'number' || typeof y !== 'number') {
    const r = el.getBoundingClientRect();
    x = r.left + r.width / 2;
    y = r.top + r.height / 2;
  }
  if (!pointInZone(win, x, y)) return false;
  st.append(el);
  setDockedStyle(el);
  quietDockBackdrops(win, true);
  return true;
}

export function undockModal(win, el) {
  if (!el?.classList.contains('docked')) return false;
  const r = el.getBoundingClientRect();
  win.document.body.append(el);
  el.classList.remove('docked');
  Object.assign(el.style, { position: 'fixed', left: `${r.left}px`, top: `${r.top}px` });
  raiseModal(win, el);
  return true;
}

/** Moves a window out of the stack, hides it and takes its docked state away. */
export function hideOutOfStack(win, el) {
  if (!el) return;
  if (el.parentElement === stack(win)) win.document.body.append(el);
  hideWindow(el);
  el.classList.remove('docked');
}

const handEntry = handover();

/**
 * Hands over the hand-entry panels beside Instrument Setup: `{ panels(), queueTitles() }` (their display, and
 * their section titles at the next frame). Until then neither does anything.
 */
export const setSetupNeighbours = handEntry.give;

/** Shows or hides the hand-entry panels for the view and source shown now. */
export const syncHandEntryPanels = (win) => handEntry.run(win, 'hand entry panels', 'panels');

/** The hand-entry panels and, at the next frame, their section titles: after Setup opens or closes, or the header. */
export function syncSetupNeighbours(win) {
  syncHandEntryPanels(win);
  handEntry.run(win, 'hand entry section titles', 'queueTitles');
}

/** Shows (docked at the end of the stack) or hides the Instrument Setup window; needs the window and its backdrop. */
function setSetupShown(win, open) {
  const el = byId(win, 'carnettoPopup');
  const backdrop = byId(win, 'carnettoBackdrop');
  if (!el || !backdrop) return;
  updateClearBtnVisibility(win);
  quietBackdrop(backdrop);
  if (open) showWindow(el);
  else hideWindow(el);
  el.setAttribute('aria-modal', 'false');
  if (open) {
    stack(win)?.append(el);
    setDockedStyle(el);
  }
  syncSetupNeighbours(win);
}

export const openCarnettoPopup = (win) => setSetupShown(win, true);
export const closeCarnettoPopup = (win) => setSetupShown(win, false);
