// The scale library, the recents and the Scales page in the bundled page, in headless Chromium.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { libraryMaps } from '../../../tools/scales/scale_library.mjs';
import { useBrowser } from './support/browser.mjs';

let server;
let browser;
useBrowser((s, b) => {
  server = s;
  browser = b;
});

async function openPage(width = 1280) {
  const page = await browser.newPage({ viewport: { width, height: 900 } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  await page.goto(server.url);
  await page.waitForFunction(() => typeof window.__tvApplyScalesLibrary === 'function' && window.__tvFingering?.imagesSettled?.());
  await page.evaluate(() => {
    window.__statuses = [];
    const inner = window.setStatus;
    window.setStatus = (t) => { window.__statuses.push(t); return inner(t); };
    document.getElementById('busyOverlay')?.remove();
  });
  return { page, errors };
}

test('the page holds the library generated from its rules, in library order, and the key picks the map', async () => {
  const { page, errors } = await openPage();
  const held = await page.evaluate(() => ({ alto: Object.entries(window.__SCALES_LIB_FILES_BY_SAXKEY.alto),
    tenor: Object.entries(window.__SCALES_LIB_FILES_BY_SAXKEY.tenor) }));
  const maps = libraryMaps();
  assert.deepEqual(held.alto, Object.entries(maps.alto));
  assert.deepEqual(held.tenor, Object.entries(maps.tenor));
  const picks = await page.evaluate(() => ['tenor', 'soprano', 'baritone', 'alto'].map((k) => {
    window.__tvSetSaxKey(k);
    return window.__SCALES_LIB_FILES === window.__SCALES_LIB_FILES_BY_SAXKEY[k === 'tenor' ? 'tenor' : 'alto'];
  }));
  assert.deepEqual(picks, [true, true, true, true]);
  assert.deepEqual(errors, []);
  await page.close();
});
