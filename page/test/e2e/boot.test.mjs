import { test } from 'node:test';
import assert from 'node:assert/strict';

import { screenshotPath, useBrowser } from './support/browser.mjs';

let server;
let browser;
useBrowser((s, b) => {
  server = s;
  browser = b;
});

test('the built page loads in Chromium without a host and shows the product name', async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url);
  await page.waitForSelector('html[data-tv-booted="1"]');
  assert.equal(await page.textContent('#tv-product-name'), 'Tovalune');
  assert.equal(await page.getAttribute('html', 'data-tv-host'), 'browser');
  await page.screenshot({ path: screenshotPath('boot-loaded') });
  assert.deepEqual(errors, []);
  await page.close();
});
