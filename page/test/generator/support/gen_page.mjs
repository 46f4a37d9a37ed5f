// The page with the player, the MIDI file area, the recents and the generator installed over the shipped markup,
// started as far as the parsed document; the Generate button's colour cycle is left out (reduced motion).
import { midiPage } from '../../midifile/support/page.mjs';
import { installRecents } from '../../../src/home/install.js';
import { installGenerator } from '../../../src/generator/install.js';
import { RECENTS_KEY } from '../../../src/home/recents_list.js';

export function generatorPage(t, { storage = {} } = {}) {
  const page = midiPage();
  const { win } = page;
  t.after(() => page.close());
  for (const [key, value] of Object.entries(storage)) page.local.setItem(key, value);
  win.matchMedia = () => ({ matches: true });
  installRecents(win);
  installGenerator(win);
  page.domContentLoaded();
  const recents = () => JSON.parse(page.local.getItem(RECENTS_KEY) ?? '[]');
  /** Runs a promise of the page to its end, letting the page's timers run meanwhile. */
  const finish = async (promise) => {
    let done = false;
    const run = promise.then((v) => {
      done = true;
      return v;
    });
    for (let i = 0; i < 100 && !done; i += 1) await page.settle(20);
    return run;
  };
  return { ...page, recents, finish };
}
