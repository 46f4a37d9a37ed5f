import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { bundleProbe } from '../generator/support/bundle_probe.mjs';
import { probe } from '../generator/support/determinism_probe.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

test('the generator gives the same configurations, forms, progressions, parts and sine bits in Chromium as in node', async () => {
  const page = await browser.newPage();
  await page.setContent('<!doctype html><title>probe</title>');
  await page.addScriptTag({ content: await bundleProbe() });
  const inBrowser = await page.evaluate(() => JSON.stringify(window.__generatorProbe()));
  const inNode = probe();
  const fromBrowser = JSON.parse(inBrowser);
  assert.equal(fromBrowser.songs.length, inNode.songs.length);
  for (let i = 0; i < inNode.songs.length; i += 1) {
    assert.deepEqual(fromBrowser.songs[i], inNode.songs[i], inNode.songs[i].cfg.prompt);
  }
  assert.deepEqual(fromBrowser.parts, inNode.parts);
  assert.deepEqual(fromBrowser.sine, inNode.sine);
  assert.deepEqual(fromBrowser.draws, inNode.draws);
  await page.close();
});
