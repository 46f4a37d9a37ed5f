// The Instrument Setup window in hand entry: the preset and instrument cards hidden, card titles without their
// numbers, and a wider dock while the window is docked and open.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { isHandEntryContext } from './context.js';

const NUMBERING = /^\s*\d+\.\s*/;
const NUDGE = 'tvVezezoDoriDockNudge';

export function syncSectionTitles(win) {
  const popup = byId(win, 'carnettoPopup');
  if (!popup) return;
  const strip = isHandEntryContext(win);
  for (const el of popup.querySelectorAll('.tvFsSectionKicker')) {
    if (el.dataset.tvOriginalTitle === undefined) el.dataset.tvOriginalTitle = el.textContent.trim();
    const text = strip ? el.dataset.tvOriginalTitle.replace(NUMBERING, '') : el.dataset.tvOriginalTitle;
    if (el.textContent !== text) el.textContent = text;
  }
}

// One run at the next animation frame for any number of requests before it. A request made while one is pending
// leaves it in place: put off to the frame after, the opening of hand entry would first be painted without the wide
// dock, and the note box would jump to its place a frame later, away from a click aimed at it.
function queued(win, fn) {
  let pending = 0;
  return () => {
    if (typeof win.requestAnimationFrame !== 'function') return void fn();
    if (pending) return;
    pending = win.requestAnimationFrame(() => {
      pending = 0;
      attempt('hand entry window sync', fn);
    });
  };
}

function windowShown(win, el) {
  if (!el || el.hidden || el.getAttribute('aria-hidden') === 'true') return false;
  const cs = attempt('hand entry window style', () => win.getComputedStyle(el));
  return !cs || (cs.display !== 'none' && cs.visibility !== 'hidden');
}

/** The body class that widens the dock: on while hand entry shows the window docked and unfolded. */
export function syncDockNudge(win) {
  const el = byId(win, 'carnettoPopup');
  const on =
    isHandEntryContext(win) &&
    Boolean(el?.classList.contains('docked')) &&
    !el.classList.contains('is-minimized') &&
    windowShown(win, el);
  const was = win.document.body.classList.contains(NUDGE);
  win.document.body.classList.toggle(NUDGE, on);
  // Raised when the width changes only, so that the layout's own listeners come to rest.
  if (on !== was) win.dispatchEvent(new win.Event('tv:dock-layout-changed'));
}

export function syncPanels(win, queueTitles) {
  const presets = byId(win, 'fingeringPresetPanel');
  const binding = byId(win, 'fingeringBindingPanel');
  if (!presets || !binding) return;
  const hide = isHandEntryContext(win);
  for (const el of [presets, binding]) el.style.display = hide ? 'none' : '';
  queueTitles();
}

/** Binds the observers and answers the window-level functions of the window's presentation. */
export function bindPanels(win) {
  const titles = () => syncSectionTitles(win);
  const nudge = () => syncDockNudge(win);
  const queueTitles = queued(win, titles);
  const queueNudge = queued(win, nudge);
  const popup = byId(win, 'carnettoPopup');
  if (popup && typeof win.MutationObserver === 'function') {
    new win.MutationObserver(queueTitles).observe(popup, {
      childList: true,
      subtree: true,
      attributes: true,
      attributeFilter: ['style', 'class', 'aria-hidden'],
    });
    new win.MutationObserver(queueNudge).observe(popup, {
      attributes: true,
      attributeFilter: ['style', 'class', 'aria-hidden'],
    });
  }
  win.document.addEventListener('click', queueNudge, true);
  win.document.addEventListener('transitionend', queueNudge, true);
  win.addEventListener('resize', queueNudge);
  queueTitles();
  queueNudge();
  return { titles, queueTitles, nudge, queueNudge, panels: () => syncPanels(win, queueTitles) };
}
