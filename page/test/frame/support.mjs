// The page's own markup in a happy-dom window with the frame installed, over the real saxophone-key setting and
// SoundFont selects of the sound area; the start-up hooks are fired by the test.
import { readFileSync } from 'node:fs';
import { createPageWindow } from '../support/page_window.mjs';
import { createSaxKey } from '../../src/core/sax_key.js';
import { createSoundFontUi } from '../../src/sound/sf_ui.js';
import { giveSoundParts } from '../../src/sound/parts.js';
import { installFrame } from '../../src/frame/install.js';
import { installGrid } from '../../src/grid/install.js';

const INDEX = readFileSync(new URL('../../index.html', import.meta.url), 'utf8');
export const BODY = INDEX.slice(INDEX.indexOf('<body'), INDEX.indexOf('</body>'))
  .replace(/^<body[^>]*>/, '')
  .replace(/<script[\s\S]*?<\/script>/g, '');

export function framePage({ host = null, stored = {}, ready = true } = {}) {
  const page = createPageWindow({ body: BODY, host });
  const { win } = page;
  for (const [k, v] of Object.entries(stored)) page.local.setItem(k, v);
  const saxKey = createSaxKey(win);
  const ui = createSoundFontUi(win);
  const calls = { setSaxKey: [] };
  // Each key the frame sets shows as the key written to storage.
  const setItem = page.local.setItem.bind(page.local);
  page.local.setItem = (name, value) => {
    if (name === 'tvSaxKey') calls.setSaxKey.push(value);
    return setItem(name, value);
  };
  win.__tvGetSaxKey = saxKey.get;
  giveSoundParts(win, { ui });
  installGrid(win);
  installFrame(win);
  // Counts the builds of the notes grid from now on: a build empties the grid first, so each emptying is one.
  const gridBuilds = () => {
    const seen = [];
    const observer = new win.MutationObserver((records) => seen.push(...records));
    observer.observe(win.document.getElementById('notesBox'), { childList: true });
    return () => {
      seen.push(...observer.takeRecords());
      return seen.filter((r) => r.removedNodes.length > 0).length;
    };
  };
  if (ready) page.domContentLoaded();
  const $ = (id) => win.document.getElementById(id);
  const change = (el, value) => {
    el.value = value;
    el.dispatchEvent(new win.Event('change', { bubbles: true }));
  };
  const key = (opts) =>
    win.document.dispatchEvent(new win.KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...opts }));
  return { ...page, $, calls, change, key, gridBuilds };
}
