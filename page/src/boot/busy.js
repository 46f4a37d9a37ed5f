// The busy overlay: a veil with the loader film and one line of text, reference-counted so that overlapping
// tasks keep it up until the last one ends. It is on screen from the first paint and held through start-up.
import { attempt } from '../core/report.js';
import { afterPaint, delay } from '../core/startup.js';

export const MAX_BUSY_COUNT = 99;
export const DEFAULT_BUSY_TEXT = 'Loading…';
export const STARTUP_FALLBACK_MS = 2600;
export const RELEASE_DELAY_MS = 180;

export function createBusyOverlay(win) {
  let count = 0;
  const doc = win.document;
  const overlay = () => doc.getElementById('busyOverlay');
  const setShown = (el, shown) => {
    el.setAttribute('aria-hidden', shown ? 'false' : 'true');
    doc.body?.classList.toggle('modal-open', shown);
  };
  const setText = (message) => {
    const text = doc.getElementById('busyText');
    if (text) text.textContent = message;
  };

  return {
    show(message) {
      const el = attempt('busy: step', overlay, null);
      if (!el) return Promise.resolve();
      attempt('busy: min', () => {
        count = Math.min(MAX_BUSY_COUNT, count + 1);
        setText(message ? String(message) : DEFAULT_BUSY_TEXT);
        setShown(el, true);
      });
      return afterPaint(win);
    },
    set(message) {
      if (message) attempt('busy: setText', () => setText(String(message)));
    },
    hide() {
      const el = attempt('busy: step', overlay, null);
      if (!el) return;
      attempt('busy: max', () => {
        count = Math.max(0, count - 1);
        if (count === 0) setShown(el, false);
      });
    },
    reset() {
      count = 0;
      const el = attempt('busy: step', overlay, null);
      if (el) attempt('busy: setShown', () => setShown(el, false));
    },
    isVisible: () => overlay()?.getAttribute('aria-hidden') === 'false',
    count: () => count,
    adoptVisible() {
      if (count === 0) count = 1;
    },
  };
}

/**
 * Holds the overlay that is on screen at start-up as one show, and lets it go once, one frame plus 180 ms
 * after the first of `tv:settings-restore-done` and 2600 ms after the window's load.
 */
export function holdForStartup(win, busy) {
  if (!busy.isVisible()) return;
  busy.adoptVisible();
  let triggered = false;
  const release = () => {
    if (triggered) return;
    triggered = true;
    afterPaint(win)
      .then(() => delay(win, RELEASE_DELAY_MS))
      .then(() => busy.hide());
  };
  win.addEventListener('tv:settings-restore-done', release, { once: true });
  const fallback = () => win.setTimeout(release, STARTUP_FALLBACK_MS);
  if (win.document.readyState === 'complete') fallback();
  else win.addEventListener('load', fallback, { once: true });
}
