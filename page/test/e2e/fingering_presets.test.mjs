// Fingering presets in the Instrument Setup window, by clicks: save, list, rename, export, import, apply, delete
// and the start-up preset after a reload; a crafted file is refused.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { instrumentFixture } from '../../../tools/artwork/instrument_fixture.mjs';
import { launchBrowser, serveDist } from './support/browser.mjs';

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

const options = (page) => page.$$eval('#fingeringPresetSelect option', (os) => os.map((o) => o.textContent));
const until = (page, text) =>
  page.waitForFunction((t) => document.getElementById('fingeringPresetInfo')?.textContent === t, text);

async function open(page) {
  await page.goto(server.url);
  await page.waitForSelector('#busyOverlay[aria-hidden="true"]', { state: 'attached' });
  await page.waitForFunction(() => window.__tvFingering?.imagesSettled());
  await page.evaluate(() => window.showCarnettoFromHome());
  await page.waitForSelector('#fingeringPresetLoadBtn', { state: 'visible' });
}

/** A fresh page with the fingering presets open on the built-in start-up preset, its page errors kept. */
async function presetsPage() {
  const context = await browser.newContext({ viewport: { width: 1500, height: 950 }, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await open(page);
  await until(page, 'Built-in preset selected • startup');
  return { context, page, errors };
}

async function answerName(page, name) {
  await page.waitForSelector('#textInputModal', { state: 'visible' });
  await page.fill('#textInputField', name);
  await page.click('#textInputOk');
}

test('presets by clicks, and the start-up preset after a reload', async () => {
  const { context, page, errors } = await presetsPage();

  // An imported instrument with its own binding, saved under a typed name.
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#importInstrumentBtn')]);
  await chooser.setFiles({ name: 'alto-map.png', mimeType: 'image/png', buffer: Buffer.from(instrumentFixture().png) });
  await page.waitForFunction(() => window.__tvFingering.DATA.regions.length === 6);
  await page.evaluate(() => window.__tvApplyCarnettoJsonObject({ E4: [0, 5] }));
  await page.click('#fingeringPresetSaveBtn');
  await answerName(page, '  Six   keys ');
  await until(page, 'Preset saved: Six keys');
  assert.deepEqual(await options(page), ['Built-in preset • startup', 'Six keys']);
  assert.equal(await page.textContent('#fingeringPresetSaveBtn'), 'Update');

  // Cancelling the name dialog stores nothing.
  await page.selectOption('#fingeringPresetSelect', '__builtin_default__');
  await page.click('#fingeringPresetSaveBtn');
  await page.waitForSelector('#textInputModal', { state: 'visible' });
  await page.click('#textInputCancel');
  await until(page, 'Built-in preset selected • startup');
  assert.deepEqual(await options(page), ['Built-in preset • startup', 'Six keys']);

  // The built-in preset brings the saxophone back; the saved one the six keys.
  await page.click('#fingeringPresetLoadBtn');
  await until(page, 'Active preset: Built-in preset');
  assert.equal(await page.evaluate(() => window.__tvFingering.DATA.regions.length), 24);
  await page.selectOption('#fingeringPresetSelect', { label: 'Six keys' });
  await page.click('#fingeringPresetLoadBtn');
  await until(page, 'Active preset: Six keys');
  assert.deepEqual(
    await page.evaluate(() => [window.__tvFingering.DATA.regions.length, window.__tvFingering.noteMapRaw]),
    [6, { E4: [0, 5] }],
  );

  // Export without a host: a download named after the preset.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#fingeringPresetExportBtn')]);
  assert.equal(download.suggestedFilename(), 'Six_keys.tovalune-fingering-preset.json');
  const exported = JSON.parse(
    await (await download.createReadStream()).toArray().then((c) => Buffer.concat(c).toString()),
  );
  assert.equal(exported.kind, 'tovalune-fingering-preset');
  assert.deepEqual(
    [exported.meta.name, exported.instrument.W, exported.instrument.regions.length],
    ['Six keys', 240, 6],
  );
  assert.match(exported.instrument.backgroundDataUrl, /^data:image\/png;base64,/);

  // Import of that file under another name (no meta name), and of a crafted one that is refused.
  delete exported.meta.name;
  const importFile = async (name, doc) => {
    const [c] = await Promise.all([page.waitForEvent('filechooser'), page.click('#fingeringPresetImportBtn')]);
    await c.setFiles({ name, mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(doc)) });
  };
  await importFile('My Sax.tovalune-fingering-preset.json', exported);
  await until(page, 'Preset imported: My Sax');
  const refused = async (name, instrument) => {
    await page.evaluate(() => (document.getElementById('fingeringPresetInfo').textContent = ''));
    await importFile(name, { ...exported, instrument: { ...exported.instrument, ...instrument } });
    await until(page, 'Preset import failed');
  };
  await refused('huge.json', { W: 100000, H: 100000 });
  await refused('remote.json', { backgroundDataUrl: 'http://127.0.0.1:9/x.png' });
  // A picture of a million pixels under the size of the chart it came with.
  const bigPicture = await page.evaluate(() => {
    const canvas = Object.assign(document.createElement('canvas'), { width: 1000, height: 1000 });
    return canvas.toDataURL('image/png');
  });
  await refused('big picture.json', { backgroundDataUrl: bigPicture });
  const [first, ...rest] = exported.instrument.regions;
  await refused('big mask.json', { regions: [{ ...first, maskDataUrl: bigPicture }, ...rest] });
  await refused('strip.json', { W: 100000, H: 6 });
  const key = exported.instrument.regions[0];
  await refused('many keys.json', { regions: Array.from({ length: 20000 }, (_, idx) => ({ ...key, idx })) });
  assert.equal(await page.evaluate(() => window.__tvFingering.DATA.W), 240);
  assert.deepEqual(await options(page), ['Built-in preset • startup', 'My Sax', 'Six keys']);

  // Rename, start-up choice, delete through the page's dialog.
  await page.selectOption('#fingeringPresetSelect', { label: 'My Sax' });
  await page.click('#fingeringPresetRenameBtn');
  await answerName(page, 'Tenor map');
  await until(page, 'Preset renamed: Tenor map');
  await page.click('#fingeringPresetSetDefaultBtn');
  await until(page, 'Will use at startup: Tenor map');
  assert.deepEqual(await options(page), ['Built-in preset', 'Six keys', 'Tenor map • startup']);
  await page.selectOption('#fingeringPresetSelect', { label: 'Six keys' });
  await page.click('#fingeringPresetDeleteBtn');
  await page.waitForSelector('#confirmModal', { state: 'visible' });
  assert.equal(await page.textContent('#confirmOk'), 'Delete');
  assert.equal(await page.textContent('#confirmMessage'), 'Delete preset "Six keys"?');
  await page.click('#confirmOk');
  await until(page, 'Preset deleted: Six keys');

  // After a reload the start-up preset is preselected, not applied.
  await open(page);
  await until(page, 'Startup preset preselected: Tenor map');
  assert.equal(await page.evaluate(() => window.__tvFingering.DATA.regions.length), 24);
  assert.equal(await page.textContent('#fingeringPresetDefaultName'), 'Tenor map');

  // Deleting the start-up preset makes the built-in one the start-up preset.
  await page.click('#fingeringPresetDeleteBtn');
  await page.click('#confirmOk');
  await until(page, 'Preset deleted: Tenor map');
  assert.deepEqual(await options(page), ['Built-in preset • startup']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a preset file whose name no one would type is refused with a status, and nothing is stored', async () => {
  const { context, page, errors } = await presetsPage();
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#fingeringPresetExportBtn')]);
  const preset = JSON.parse(
    await (await download.createReadStream()).toArray().then((c) => Buffer.concat(c).toString()),
  );
  await page.evaluate(() => {
    window.__statuses = [];
    window.addEventListener('tv:status', (e) => window.__statuses.push(e.detail.message));
  });
  const atBound = 'é'.repeat(500);
  const refusal = 'Preset import failed: the preset name is longer than 500 characters';
  const cases = [
    { name: 'one character over the bound', preset: 'é'.repeat(501), info: refusal },
    { name: 'four million characters', preset: 'x'.repeat(4_000_000), info: refusal },
    { name: 'at the bound', preset: atBound, info: `Preset imported: ${atBound}` },
  ];
  for (const c of cases) {
    await page.evaluate(() => {
      document.getElementById('fingeringPresetInfo').textContent = '';
      window.__statuses.length = 0;
    });
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#fingeringPresetImportBtn')]);
    const doc = { ...preset, meta: { ...preset.meta, name: c.preset } };
    await chooser.setFiles({ name: 'p.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(doc)) });
    await until(page, c.info);
    const statuses = await page.evaluate(() => window.__statuses);
    assert.equal(statuses.includes(refusal), c.info === refusal, `${c.name}: ${statuses}`);
  }
  // Only the preset at the bound was stored.
  await open(page);
  await until(page, 'Built-in preset selected • startup');
  assert.deepEqual(await options(page), ['Built-in preset • startup', atBound]);
  assert.deepEqual(errors, []);
  await context.close();
});
