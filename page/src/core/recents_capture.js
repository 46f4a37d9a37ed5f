// The pieces that enter the player (a generated song, a scale) are offered to the recent pieces, which the Home area
// keeps. Home hands its capture over here when it is installed; until then a piece offered is not recorded.
import { attempt } from './report.js';

const captures = new WeakMap();

/**
 * Hands over the window's capture: `capture(source, name, bytes, trackIdx, trackName, relPath, opts)` → true when
 * taken. `opts.later`: the piece's identity now, its entry once the page has shown it and is idle (an import).
 */
export function setRecentsCapture(win, capture) {
  captures.set(win, capture);
}

/** Offers a piece to the recent pieces; true when they took it. */
export function captureRecent(win, source, name, bytes, trackIdx, trackName, relPath, opts) {
  const capture = captures.get(win);
  if (!capture) return false;
  const take = () => capture(source, name, bytes, trackIdx, trackName, relPath, opts);
  return attempt('recents capture', take, false) === true;
}
