import { test } from 'node:test';
import assert from 'node:assert/strict';

import { screenshotPath, useBrowser } from './support/browser.mjs';

let server;
let browser;
useBrowser((s, b) => {
  server = s;
  browser = b;
});

test("the built page loads in Chromium without a host and shows the product's wordmark", async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url);
  await page.waitForSelector('html[data-tv-booted="1"]');
  assert.equal(await page.getAttribute('#homeLogoImg', 'alt'), 'Tovalune');
  assert.equal(await page.getAttribute('html', 'data-tv-host'), 'browser');
  await page.screenshot({ path: screenshotPath('boot-loaded') });
  assert.deepEqual(errors, []);
  await page.close();
});

test('the icons with no glyph in common fonts are drawn by the page, not taken from a symbol font', async () => {
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForSelector('html[data-tv-booted="1"]');
  const icons = await page.evaluate(() =>
    [
      ['#midiPreviewBtn', '18px'],
      ['#midiRestartBtn', '18px'],
      ['.volbar [data-icon]', '18px'],
      // The tile menu's silence buttons: a stopwatch beside their text.
      ['#seqBlankBefore [data-icon]', '14px'],
      ['#seqBlankAfter [data-icon]', '14px'],
    ].map(([sel, size]) => {
      const el = document.querySelector(sel);
      if (!el) return { sel, missing: true };
      const mark = getComputedStyle(el, '::before');
      return {
        sel,
        glyphSize: getComputedStyle(el).fontSize,
        svg: /^url\("data:image\/svg\+xml/.test(mark.webkitMaskImage || mark.maskImage),
        width: mark.width,
        size,
      };
    }),
  );
  for (const icon of icons) {
    assert.deepEqual(
      icon,
      { sel: icon.sel, glyphSize: '0px', svg: true, width: icon.size, size: icon.size },
      `${icon.sel} is one of our drawings`,
    );
  }
  await page.close();
});
