// The Instrument Setup window's layout state: two columns in the fingering view, a float beside the viewer while
// the left panel is collapsed, off otherwise. The float undocks the window and docks it back when it ends.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { refreshInstrumentRow } from './editor_layout.js';
import { FLOAT_SAVED_STYLE, floatOnViewer, undockModal } from '../frame/dock.js';

const states = new WeakMap(); // window -> { mode, undockedHere, managed, saved }

/** 'full', 'reduced' or 'off' from what the page shows. */
export function layoutMode({ viewerMode, displayed, visible, minimized, collapsed }) {
  if (viewerMode !== 'fingering' || !displayed || !visible || minimized) return 'off';
  return collapsed ? 'reduced' : 'full';
}

function stateOf(win) {
  let s = states.get(win);
  if (!s) states.set(win, (s = { mode: null, undockedHere: false, managed: false, saved: null }));
  return s;
}

function currentMode(win, popup) {
  const style = win.getComputedStyle(popup);
  return layoutMode({
    viewerMode: win.__viewerMode,
    displayed: style.display !== 'none',
    visible: style.visibility !== 'hidden',
    minimized: popup.classList.contains('is-minimized'),
    collapsed: win.document.body.classList.contains('tvDockCollapsed'),
  });
}

function enterFloat(win, popup, s) {
  const stack = byId(win, 'dockStack');
  if (popup.classList.contains('docked') || (stack && popup.parentElement === stack)) {
    undockModal(win, popup);
    s.undockedHere = true;
  } else if (!s.managed) {
    s.saved = Object.fromEntries(FLOAT_SAVED_STYLE.map((k) => [k, popup.style[k]]));
  }
  s.managed = true;
  popup.classList.add('tvFsReducedFloat');
  floatOnViewer(win, popup);
}

function leaveFloat(win, popup, s) {
  popup.classList.remove('tvFsReducedFloat');
  if (!s.managed) return;
  Object.assign(popup.style, { width: '', maxWidth: '', maxHeight: '' });
  const stack = byId(win, 'dockStack');
  if (s.undockedHere && stack) {
    stack.append(popup);
    popup.classList.add('docked');
    Object.assign(popup.style, { position: 'relative', left: '', top: '', right: '', bottom: '', transform: 'none' });
  } else if (s.saved) {
    Object.assign(popup.style, s.saved);
  }
  Object.assign(s, { undockedHere: false, managed: false, saved: null });
}

/** Brings the layout in line with the page; unless forced, an unchanged state only refreshes the Instrument row. */
export function syncMode(win, force) {
  const popup = byId(win, 'carnettoPopup');
  if (!popup) return;
  const s = stateOf(win);
  const mode = currentMode(win, popup);
  if (force || mode !== s.mode) {
    s.mode = mode;
    const body = win.document.body;
    popup.classList.toggle('tvFsTwoColMode', mode === 'full');
    body.classList.toggle('tvFsDockWide', mode === 'full');
    body.classList.toggle('tvFsReducedWindowMode', mode === 'reduced');
    if (mode === 'reduced') enterFloat(win, popup, s);
    else leaveFloat(win, popup, s);
  }
  if (mode !== 'off') refreshInstrumentRow(win);
}

/** Runs the layout at start and on every change that may move it. */
export function watchMode(win) {
  const popup = byId(win, 'carnettoPopup');
  if (!popup) return;
  const forced = () => attempt('instrument setup layout', () => syncMode(win, true));
  const later = () => win.requestAnimationFrame(() => attempt('instrument setup layout', () => syncMode(win, false)));
  // A dock change comes in the middle of a view's switch: its computed style is read at the next frame, once for
  // all the changes of the step, rather than laid out halfway.
  let frame = 0;
  const forcedAtFrame = () => {
    frame ||= win.requestAnimationFrame(() => {
      frame = 0;
      forced();
    });
  };
  forced();
  win.addEventListener('resize', forced);
  win.addEventListener('tv:dock-layout-changed', forcedAtFrame);
  win.document.addEventListener('visibilitychange', forced);
  win.setTimeout(forced, 0);
  win.requestAnimationFrame(forced);
  popup.addEventListener('transitionend', later);
  popup.addEventListener('animationend', later);
  new win.MutationObserver(later).observe(popup, {
    attributes: true,
    attributeFilter: ['style', 'class', 'aria-hidden'],
  });
}
