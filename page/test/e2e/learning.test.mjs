// The generator's learning in headless Chromium with the fake host: a rated song changes the store, and a crafted
// library is indexed, two of its folders analysed and bound, and a song's configuration finds the binding.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { screenshotPath, useBrowser } from './support/browser.mjs';
import { fakeBrowserHost } from '../support/browser_host.mjs';
import { installFakeStyleBackend } from '../learning/support/style_backend.mjs';

let server;
let browser;
useBrowser((s, b) => {
  server = s;
  browser = b;
});

const ROOT = '/music/Lib';
const LIB = {
  root: ROOT,
  files: ['Rock/Classic Rock/a.mid', 'Rock/Classic Rock/b.mid', 'Rock/Grunge/c.mid', 'Jazz/Hard Bop/d.mid'],
};
const FUNK = { family: 'FUNK', preset: 'Funk_70s', feel: 'auto' };

async function openPage() {
  const page = await browser.newPage({ viewport: { width: 1600, height: 1000 } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  await page.addInitScript(fakeBrowserHost, { openAnswer: ROOT });
  await page.addInitScript(installFakeStyleBackend, LIB);
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(
    () =>
      document.getElementById('busyOverlay')?.getAttribute('aria-hidden') === 'true' &&
      typeof window.tvOpenStyleLearning === 'function',
  );
  return { page, errors };
}

test('a rated song changes the store, and the next configuration of its style reads it', async () => {
  const { page, errors } = await openPage();
  await page.evaluate((cfg) => window.tvAiLearn_openFeedback(cfg), FUNK);
  await page.click('#aiFbModeAdvanced');
  await page.click('#aiFbGrid [data-aspect="drums_groove"][data-val="-1"]');
  await page.click('#aiFbGrid [data-aspect="solo_phrasing"][data-val="1"]');
  await page.click('#aiFbSave');
  await page.screenshot({ path: screenshotPath('learning-feedback-saved') });
  assert.equal(await page.textContent('#aiFbEffect'), 'Feedback saved. Future generations can use it.');
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('tv_ai_learn_v1')));
  assert.equal(stored.styles['FUNK|Funk_70s|auto'].n, 1);
  assert.equal(stored.global.seeds.drums, 1);
  const cfg = await page.evaluate((c) => window.tvAiLearn_applyCfg({ ...c }), FUNK);
  assert.deepEqual(
    [cfg.__tvLearnCount, cfg.__tvLearn.drums_groove, cfg.__tvLearn.solo_phrasing, cfg.__tvTuneSeeds.drums],
    [1, -1, 1, 1],
  );
  assert.deepEqual(errors, []);
  await page.close();
});

test('index a crafted library, analyse its two Rock folders in a batch, and a Rock song finds the merged binding', async () => {
  const { page, errors } = await openPage();
  await page.evaluate(() => window.tvOpenStyleLearning());
  await page.waitForSelector('#tvStyleLearnModal', { state: 'visible' });
  await page.click('#tvMidiIndexLibraryBtn');
  await page.waitForFunction(() =>
    document.getElementById('tvMidiStyleStatus').textContent.startsWith('Library indexed'),
  );
  assert.equal(await page.textContent('#tvMidiStyleStatus'), 'Library indexed: 4 MIDI in 3 folders (3 style-tagged).');
  await page.selectOption('#tvMidiTargetFamilySelect', 'ROCK_STRAIGHT');
  assert.match(await page.textContent('#tvMidiLibraryIndexStatus'), /matches 2 folders \(3 MIDI\)$/);
  await page.click('#tvMidiAnalyzeMatchedBtn');
  await page.waitForFunction(() =>
    document.getElementById('tvMidiStyleStatus').textContent.startsWith('Batch analysis done'),
  );
  assert.equal(await page.textContent('#tvMidiStyleStatus'), 'Batch analysis done • 2/2 folders • MIDI 3 • analyzed 3');
  assert.equal(
    await page.textContent('#tvMidiStyleBindingInfo'),
    'Target style: Rock / Any substyle • Bound profile: Merged Rock / Any substyle (2 folders) • Cumulative folders: 2',
  );
  await page.screenshot({ path: screenshotPath('learning-batch-done') });
  await page.click('#tvStyleLearnClose');
  assert.equal(
    await page.evaluate(() => document.getElementById('tvMidiStyleWrap').parentElement.id),
    'aiAdvancedSection',
    'the panel goes back to the generator window',
  );

  await page.evaluate(() => window.tvOpenAiBacking());
  await page.fill('#aiStyleInput', 'classic rock');
  await page.click('#aiMidiGenerate');
  await page.waitForFunction(() => window.lastGeneratedAiMidi?.cfg);
  const applied = await page.evaluate(() => {
    const { cfg } = window.lastGeneratedAiMidi;
    const p = window.getProfileForCfg(cfg);
    return {
      family: cfg.family,
      folders: p?.merged_from_folders,
      other: window.getProfileForCfg({ family: 'FUNK', preset: 'Funk_70s' }),
      influence: window.getLeadProfileInfluence01(),
    };
  });
  assert.deepEqual(applied, {
    family: 'ROCK_STRAIGHT',
    folders: [`${ROOT}/Rock/Classic Rock`, `${ROOT}/Rock/Grunge`],
    other: null,
    influence: 0.6,
  });
  assert.deepEqual(errors, []);
  await page.close();
});
