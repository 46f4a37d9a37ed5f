// The busy overlay as every area sees it. Boot installs the window's overlay as the main script's last step; until
// then, and in a page without one, showing, changing and hiding it do nothing, a paint is not waited for and the
// count of shows is 0.
import { afterPaint } from './startup.js';

const overlays = new WeakMap();

/** Makes `busy` (show, set, hide, count) the window's overlay. */
export function setBusyOverlay(win, busy) {
  overlays.set(win, busy);
}

/** Shows the overlay with `message`: the overlay's answer (a promise of its first paint), or undefined without one. */
export function busyShow(win, message) {
  return overlays.get(win)?.show(message);
}

/** Changes the text of the overlay on screen. */
export function busySet(win, message) {
  return overlays.get(win)?.set(message);
}

/** Ends one show of the overlay. */
export function busyHide(win) {
  return overlays.get(win)?.hide();
}

/** The shows not ended yet (0 without an overlay). */
export function busyCount(win) {
  return overlays.get(win)?.count() ?? 0;
}

/** A promise of the next paint while the window has an overlay, else undefined (nothing to wait for). */
export function busyYieldPaint(win) {
  return overlays.has(win) ? afterPaint(win) : undefined;
}
