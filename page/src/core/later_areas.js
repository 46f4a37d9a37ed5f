// The areas the first screen does not show (the backing-track generator and the learning, opened from Home's tiles
// and menus) are fetched, parsed and installed after the page's first paint, so that the page loads sooner. The main
// script hands their loader over; a step that needs one of them waits for `laterAreas(win)`, which starts the load
// at once when the user asks before the page got to it.
import { report } from './report.js';
import { afterPaint, onWindowLoad } from './startup.js';

const loads = new WeakMap();

/** Hands over `load` (answers a promise of the installed areas), run once the page has loaded and painted. */
export function giveLaterAreas(win, load) {
  loads.set(win, { load, done: null });
  onWindowLoad(win, () => afterPaint(win).then(() => laterAreas(win)), 'later areas');
}

/**
 * Resolves once the later areas are installed (true), or their load failed (false, reported once). Without a
 * loader (a page whose areas were all installed with it) it resolves at once.
 */
export function laterAreas(win) {
  const entry = loads.get(win);
  if (!entry) return Promise.resolve(true);
  entry.done ??= Promise.resolve()
    .then(entry.load)
    .then(
      () => true,
      (error) => {
        report('loading the generator and learning areas', error);
        return false;
      },
    );
  return entry.done;
}
