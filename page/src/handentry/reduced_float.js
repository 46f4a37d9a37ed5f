// The Instrument Setup window in hand entry while the left panel is collapsed: the dock zone is not displayed then,
// so the window floats on the viewer's top left corner instead, and goes back where it came from when the state ends.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { FLOAT_SAVED_STYLE, floatOnViewer, setDockedStyle, stack, undockModal } from '../frame/dock.js';
import { isHandEntryContext } from './context.js';

export const FLOAT_CLASS = 'tvVezezoDoriReducedFloat';
export const BODY_CLASS = 'tvVezezoDoriReducedWindowMode';
const states = new WeakMap(); // window -> { state, undockedHere, dockNext, managed, saved }

/**
 * 'reduced', 'full' or 'off' from what the page shows. A window folded to its title bar stays reduced: docked, it
 * would go into the dock zone that is not displayed, and nothing in hand entry would lead back to it.
 */
export function reducedState({ handEntry, shown, minimized, collapsed }) {
  if (!handEntry || !shown) return 'off';
  if (collapsed) return 'reduced';
  return minimized ? 'off' : 'full';
}

function stateOf(win) {
  let s = states.get(win);
  if (!s) states.set(win, (s = { state: null, undockedHere: false, dockNext: null, managed: false, saved: null }));
  return s;
}

function isShown(win, el) {
  if (el.hidden || el.getAttribute('aria-hidden') === 'true') return false;
  const cs = win.getComputedStyle(el);
  return cs.display !== 'none' && cs.visibility !== 'hidden';
}

function currentState(win, popup) {
  return reducedState({
    handEntry: isHandEntryContext(win),
    shown: isShown(win, popup),
    minimized: popup.classList.contains('is-minimized'),
    collapsed: win.document.body.classList.contains('tvDockCollapsed'),
  });
}

const isDocked = (win, popup) => popup.classList.contains('docked') || popup.parentElement === stack(win);

function applyFloat(win, popup, s) {
  if (isDocked(win, popup)) {
    // Its place among the docked windows, to come back to. A window in the stack but without the class would stay
    // inside the hidden dock zone: it is taken out as well.
    s.dockNext = popup.parentElement === stack(win) ? popup.nextElementSibling : null;
    if (!undockModal(win, popup)) win.document.body.append(popup);
    s.undockedHere = true;
  } else if (!s.managed) {
    s.saved = Object.fromEntries(FLOAT_SAVED_STYLE.map((k) => [k, popup.style[k]]));
  }
  s.managed = true;
  popup.classList.add(FLOAT_CLASS);
  floatOnViewer(win, popup);
}

function clearFloat(win, popup, s) {
  popup.classList.remove(FLOAT_CLASS);
  if (!s.managed) return;
  Object.assign(popup.style, { width: '', maxWidth: '', maxHeight: '' });
  // The fingering view's own float may have taken the window over in the same switch: it is left where that put it.
  const takenOver = popup.classList.contains('tvFsReducedFloat');
  const dock = stack(win);
  if (s.undockedHere && dock && !takenOver) {
    if (s.dockNext?.parentElement === dock) dock.insertBefore(popup, s.dockNext);
    else dock.append(popup);
    setDockedStyle(popup);
  } else if (!takenOver) {
    Object.assign(popup.style, Object.fromEntries(FLOAT_SAVED_STYLE.map((k) => [k, s.saved?.[k] ?? ''])));
  }
  Object.assign(s, { undockedHere: false, dockNext: null, managed: false, saved: null });
}

/**
 * Brings the float in line with the page. Unless forced, an unchanged state does nothing, but for a reduced window
 * that something docked again (an opener of the window, a dock preset): it would sit unseen in the hidden dock zone.
 */
export function syncReducedFloat(win, force) {
  const popup = byId(win, 'carnettoPopup');
  if (!popup) return;
  const s = stateOf(win);
  const state = currentState(win, popup);
  const lost = state === 'reduced' && (isDocked(win, popup) || !popup.classList.contains(FLOAT_CLASS));
  if (!force && state === s.state && !lost) return;
  s.state = state;
  win.document.body.classList.toggle(BODY_CLASS, state === 'reduced');
  if (state === 'reduced') applyFloat(win, popup, s);
  else clearFloat(win, popup, s);
}

/**
 * Runs the float at start and on every change that may move it. Answers the sync at the next frame, for the changes
 * of view that raise none of these (a change of source alone); nothing without the window.
 */
export function watchReducedFloat(win) {
  const popup = byId(win, 'carnettoPopup');
  if (!popup) return () => {};
  const forced = () => attempt('hand entry float', () => syncReducedFloat(win, true));
  const atFrame = (fn) => (typeof win.requestAnimationFrame === 'function' ? win.requestAnimationFrame(fn) : fn());
  const later = () => atFrame(() => attempt('hand entry float', () => syncReducedFloat(win, false)));
  // A dock change comes in the middle of a view's switch: the float is placed at the next frame, once for all the
  // changes of the step, where the viewer stands once the switch is done.
  let frame = 0;
  const forcedAtFrame = () => {
    if (typeof win.requestAnimationFrame !== 'function') return void forced();
    frame ||= win.requestAnimationFrame(() => {
      frame = 0;
      forced();
    });
  };
  forced();
  win.setTimeout(forced, 0);
  atFrame(forced);
  win.addEventListener('resize', forced);
  win.addEventListener('tv:dock-layout-changed', forcedAtFrame);
  win.document.addEventListener('visibilitychange', forced);
  popup.addEventListener('transitionend', later);
  popup.addEventListener('animationend', later);
  if (typeof win.MutationObserver === 'function') {
    new win.MutationObserver(later).observe(popup, {
      attributes: true,
      attributeFilter: ['style', 'class', 'aria-hidden'],
    });
  }
  return later;
}
