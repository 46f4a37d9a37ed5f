// Hand entry in headless Chromium, as a player meets it right after opening it from Home.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support/browser.mjs';
import { fakeBrowserHost } from '../support/browser_host.mjs';
import { openHandEntry } from './support/hand_entry.mjs';

let server;
let browser;
useBrowser((s, b) => {
  server = s;
  browser = b;
});

const WIND = { id: 'fake:wind', name: 'Tovalune Test Wind', transport: 'usb' };

async function openPage() {
  const page = await browser.newPage({ viewport: { width: 1600, height: 1000 } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  await page.addInitScript(fakeBrowserHost, { midiDevices: [WIND] });
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(
    () => document.getElementById('busyOverlay')?.getAttribute('aria-hidden') === 'true' && window.__tvLive?.rt,
  );
  return { page, errors };
}

test('the note box is painted where it stays from its first frame, so a click aimed at it at once types there', async () => {
  const { page, errors } = await openPage();
  // The box's place in the first frame that lays it out (a resize observation comes after the frame's callbacks).
  await page.evaluate(() => {
    const box = document.getElementById('noteSequence');
    new ResizeObserver(() => {
      const r = box.getBoundingClientRect();
      if (r.width > 0 && !window.__firstBoxRect) window.__firstBoxRect = { x: r.x, y: r.y, w: r.width, h: r.height };
    }).observe(box);
  });
  await openHandEntry(page);
  const first = await page.evaluate(() => window.__firstBoxRect);
  const settled = await page.locator('#noteSequence').boundingBox();
  assert.deepEqual(
    [first.x, first.y, first.w, first.h].map(Math.round),
    [settled.x, settled.y, settled.width, settled.height].map(Math.round),
  );
  await page.mouse.click(first.x + first.w / 2, first.y + first.h / 2);
  await page.keyboard.type('C4 D4 E4');
  assert.equal(await page.inputValue('#noteSequence'), 'C4 D4 E4');
  assert.deepEqual(errors, []);
  await page.close();
});
