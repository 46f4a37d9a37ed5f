// What the real loader of stored pieces put into the player, and a small song to store for it to load.
import { chunk, name, off, on, smf } from '../../midifile/support/smf.mjs';
import { STATUS } from '../../../src/home/recent_loader.js';

/** A one-track song of two notes, as a stored entry carries it (base64). */
export const SONG_B64 = Buffer.from(
  smf([chunk([name('Lead'), on(0, 0, 60), off(240, 0, 60), on(0, 0, 62), off(240, 0, 62)])]),
).toString('base64');

/** The pieces the loader puts into the player from now on, each as `pick(win)` once it says it has loaded it. */
export function loadsOf(win, pick) {
  const loads = [];
  win.addEventListener('tv:status', (e) => {
    if (e.detail.message === STATUS.done) loads.push(pick(win));
  });
  return loads;
}

/** Lets the fake clock run until `done()` holds (a load waits for a paint and its finishing pause). */
export async function until(clock, done) {
  for (let i = 0; i < 200 && !done(); i += 1) await clock.advance(10);
}
