// The frame shared by the Recents and Favourites windows: a dockable tool window with a search box and a minimise
// button (no close), shown exactly while Home is, docked near the top of the stack each time Home is entered.
import { pollWhileAwake } from '../core/awake.js';
import { byId, clamp } from '../core/dom.js';
import { attempt, report } from '../core/report.js';
import { wrap } from '../core/surface.js';
import { quietBackdrop, setMinimized, toggleMinimized } from '../core/window_frame.js';
import { setStatus } from '../core/status.js';
import { loadRecentUnified } from './recent_loader.js';
import { raiseModal } from '../frame/dock.js';
import { initModalDrag } from '../frame/dock_drag.js';
import { isShown } from '../views/navigation.js';

const BACKDROPS = ['settingsBackdrop', 'ioBackdrop', 'midiMixerBackdrop', 'carnettoBackdrop', 'metroBackdrop'];

function el(doc, tag, props = {}) {
  const e = doc.createElement(tag);
  for (const [k, v] of Object.entries(props)) {
    if (k === 'attrs') for (const [a, av] of Object.entries(v)) e.setAttribute(a, av);
    else e[k] = v;
  }
  return e;
}

/** Creates the window (hidden) with its title bar and body; `extraButtons` go before the minimise button. */
export function createDockWindow(win, { id, title, extraButtons = [] }) {
  const doc = win.document;
  const box = el(doc, 'div', {
    id,
    className: 'settings-modal tvHomeDock',
    attrs: { role: 'dialog', 'aria-modal': 'false', 'aria-hidden': 'true' },
  });
  box.style.display = 'none';
  const header = el(doc, 'div', { id: `${id}Header`, className: 'settings-header withDockControls' });
  const search = el(doc, 'input', {
    id: `${id}Search`,
    type: 'text',
    className: 'tvDockSearch',
    placeholder: 'Search',
    spellcheck: false,
    autocomplete: 'off',
    attrs: { 'aria-label': 'Search', autocorrect: 'off', autocapitalize: 'off' },
  });
  const controls = el(doc, 'div', { className: 'dockWinControls' });
  const min = el(doc, 'button', {
    id: `${id}MinBtn`,
    type: 'button',
    className: 'dockWinBtn',
    textContent: '–',
    title: 'Minimize',
    attrs: { 'aria-label': 'Minimize' },
  });
  controls.append(...extraButtons, min);
  header.append(el(doc, 'div', { className: 'settings-title', textContent: title }), search, controls);
  const body = el(doc, 'div', { className: 'settings-body tvHomeDockBody' });
  const list = el(doc, 'div', { id: `${id}List`, className: 'tvHomeDockList' });
  body.append(list);
  box.append(header, body);
  doc.body.append(box);
  min.addEventListener('click', () => toggleMinimized(box, min));
  search.addEventListener('pointerdown', (ev) => ev.stopPropagation());
  search.addEventListener('mousedown', (ev) => ev.stopPropagation());
  return { box, header, search, min, body, list };
}

/** Typing re-renders; Escape empties the box and re-renders and goes no further. */
export function bindSearch(parts, render) {
  parts.search.addEventListener('input', () => render());
  parts.search.addEventListener('keydown', (ev) => {
    if (ev.key !== 'Escape') return;
    ev.preventDefault();
    ev.stopPropagation();
    parts.search.value = '';
    render();
  });
}

export const searchText = (parts) =>
  String(parts.search.value ?? '')
    .trim()
    .toLowerCase();

/**
 * Home counts as visible while its view is shown and the Scales view is not. A view hidden by its own style is not
 * shown without asking for its computed style: asked every poll while a piece plays, that would lay out the page's
 * style in the middle of the player's frames.
 */
export function homeVisible(win) {
  const home = byId(win, 'viewerHome');
  if (!home || home.style.display === 'none') return false;
  const scales = byId(win, 'viewerScales');
  return isShown(win, home) === true && !(scales && scales.style.display !== 'none' && isShown(win, scales) === true);
}

export function showWindowOnHome(win, box) {
  box.style.display = 'block';
  box.hidden = false;
  box.setAttribute('aria-hidden', 'false');
  for (const id of BACKDROPS) quietBackdrop(byId(win, id));
  raiseModal(win, box);
}

export function hideDockWindow(box) {
  box.style.display = 'none';
  box.setAttribute('aria-hidden', 'true');
}

/** Expanded, in the docked form; `place(stack, zone)` then puts it where it belongs. Needs the dock zone and stack. */
export function dockExpanded(win, parts, place) {
  const stack = byId(win, 'dockStack');
  const zone = byId(win, 'leftBlankSlot');
  if (!stack || !zone) return;
  setMinimized(parts.box, parts.min, false);
  parts.box.classList.add('docked');
  Object.assign(parts.box.style, { position: 'relative', left: '', top: '', transform: '' });
  place(stack, zone);
}

/** A point inside the dock zone at fractions (fx, fy) of its size, each kept within its bounds. */
export function zonePoint(zone, fx, [x0, x1], fy, [y0, y1]) {
  const r = zone.getBoundingClientRect();
  return { x: Math.round(r.left + clamp(r.width * fx, x0, x1)), y: Math.round(r.top + clamp(r.height * fy, y0, y1)) };
}

export function scrollZoneTop(win) {
  attempt('dock zone scroll', () => {
    byId(win, 'leftBlankSlot').scrollTop = 0;
  });
}

/**
 * Keeps the window's visibility in step with Home: `sync()` acts only on a change from the last value it acted on
 * (none at first). It runs every `pollMs`, and 0 ms after each showing of Home or Scales.
 */
export function followHome(win, { key, pollMs, onShow, onHide }) {
  let last = null;
  const sync = () =>
    attempt(`${key}: visibility`, () => {
      const now = homeVisible(win);
      if (now === last) return;
      last = now;
      if (now) onShow();
      else onHide();
    });
  for (const name of ['showViewerHome', 'showViewerScales']) {
    wrap(
      win,
      name,
      (next, ...args) => {
        const out = next(...args);
        win.setTimeout(sync, 0);
        return out;
      },
      key,
    );
  }
  pollWhileAwake(win, sync, pollMs);
  return sync;
}

/** Hands the window to the header drag once both exist, trying every `everyMs` at most `tries` more times. */
export function attachHeaderDrag(win, id, headerId, everyMs, tries) {
  const attemptNow = (left) => {
    if (initModalDrag(win, id, headerId) !== false) return;
    if (left > 0) win.setTimeout(() => attemptNow(left - 1), everyMs);
  };
  attemptNow(tries);
}

/** The kind badge of a row: MIDI, Gen or Scale. */
export function kindBadge(doc, source) {
  const b = doc.createElement('span');
  b.className = `tvKindBadge is-${source}`;
  b.textContent = { ai: 'Gen', scale: 'Scale' }[source] ?? 'MIDI';
  return b;
}

export function emptyLine(doc, text, cls = 'tvDockEmpty') {
  const d = doc.createElement('div');
  d.className = cls;
  d.textContent = text;
  return d;
}

/** Loads a listed piece through the one loader; a failure goes to the status line. */
export async function loadFromDock(win, entry, { failed, label }) {
  try {
    await loadRecentUnified(win, { ...entry });
  } catch (error) {
    report(label, error);
    setStatus(win, `${failed}${error?.message ?? error}`);
  }
}
