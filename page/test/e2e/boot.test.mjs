import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { launchBrowser, screenshotPath, serveDist } from './support/browser.mjs';

let server;
let browser;
before(async () => {
  server = await serveDist();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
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
