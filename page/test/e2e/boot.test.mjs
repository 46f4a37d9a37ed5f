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

test('the page under the busy overlay is drawn once the main script has started, its sheet images read before', async () => {
  const displays = (page) =>
    page.evaluate(() =>
      ['#busyOverlay', '.tvLayout', '#settingsModal'].map(
        (sel) => getComputedStyle(document.querySelector(sel)).display,
      ),
    );
  const held = await browser.newPage();
  await held.route('**/assets/index.js', (route) => route.abort());
  await held.goto(server.url);
  assert.deepEqual(await displays(held), ['flex', 'none', 'none'], 'without the main script, only the overlay');
  await held.close();

  // The overlay goes a while after the boot mark (at once on a busy machine), so what is drawn is read when the mark
  // is set, in the page, before any later task can let the overlay go.
  const page = await browser.newPage();
  await page.addInitScript(() => {
    // Set up before the document element exists: the whole document is watched.
    new MutationObserver((changes, observer) => {
      if (document.documentElement.getAttribute('data-tv-booted') !== '1') return;
      observer.disconnect();
      window.displaysAtBoot = ['#busyOverlay', '.tvLayout', '#settingsModal'].map(
        (sel) => getComputedStyle(document.querySelector(sel)).display,
      );
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-tv-booted'] });
  });
  await page.goto(server.url);
  await page.waitForSelector('html[data-tv-booted="1"]');
  assert.deepEqual(await page.evaluate(() => window.displaysAtBoot), ['flex', 'flex', 'none']);
  assert.equal(await page.getAttribute('html', 'class'), '');
  const { sheet, preloaded } = await page.evaluate(() => ({
    sheet: [...document.styleSheets]
      .flatMap((s) => (s.href?.endsWith('/assets/index.css') ? [...s.cssRules].map((r) => r.cssText) : []))
      .flatMap((text) => [...text.matchAll(/url\("(data:image\/[^"]*)"\)/g)].map((m) => m[1])),
    preloaded: [...document.querySelectorAll('link[rel="preload"][as="image"]')].map((l) => l.getAttribute('href')),
  }));
  assert.ok(sheet.length > 0);
  for (const url of sheet) assert.ok(preloaded.includes(url), `${url.slice(0, 60)}… is preloaded`);
  await page.close();
});
