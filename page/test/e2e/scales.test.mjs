// The scale library, the recents and the Scales page in the bundled page, in headless Chromium.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { libraryMaps } from '../../../tools/scales/scale_library.mjs';
import { screenshotPath, useBrowser } from './support/browser.mjs';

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
  await page.waitForFunction(
    () => typeof window.__tvApplyScalesLibrary === 'function' && window.__tvFingering?.imagesSettled?.(),
  );
  await page.evaluate(() => {
    window.__statuses = [];
    window.addEventListener('tv:status', (e) => window.__statuses.push(e.detail.message));
    document.getElementById('busyOverlay')?.remove();
  });
  return { page, errors };
}

test('the page holds the library generated from its rules, in library order, and the key picks the map', async () => {
  const { page, errors } = await openPage();
  // Fetched as its own part of the page once the first screen is up.
  await page.waitForFunction(() => window.__SCALES_LIB_FILES_BY_SAXKEY);
  const held = await page.evaluate(() => ({
    alto: Object.entries(window.__SCALES_LIB_FILES_BY_SAXKEY.alto),
    tenor: Object.entries(window.__SCALES_LIB_FILES_BY_SAXKEY.tenor),
  }));
  const maps = libraryMaps();
  assert.deepEqual(held.alto, Object.entries(maps.alto));
  assert.deepEqual(held.tenor, Object.entries(maps.tenor));
  const picks = await page.evaluate(() =>
    ['tenor', 'soprano', 'baritone', 'alto'].map((k) => {
      window.__tvSetSaxKey(k);
      return window.__SCALES_LIB_FILES === window.__SCALES_LIB_FILES_BY_SAXKEY[k === 'tenor' ? 'tenor' : 'alto'];
    }),
  );
  assert.deepEqual(picks, [true, true, true, true]);
  assert.deepEqual(errors, []);
  await page.close();
});

const columns = (page) =>
  page.$$eval('#scalesGrid > .scaleCol', (cols) =>
    cols.map((c) => [...c.querySelectorAll(':scope > .scaleFamilyCard')].map((card) => card.dataset.family)),
  );

test('the Scales page: columns at 1261, 1260 and 780 px, the root order, a search that leaves two families', async () => {
  const want = {
    1261: [
      ['Major Scales', 'Pentatonic Scales', 'Advanced Jazz'],
      ['Minor Scales', 'Blues Scale', 'Chromatic Scale'],
      ['Modes', 'World Scales'],
    ],
    1260: [
      ['Major Scales', 'Modes', 'World Scales', 'Chromatic Scale'],
      ['Minor Scales', 'Pentatonic Scales', 'Blues Scale', 'Advanced Jazz'],
    ],
    780: [
      [
        'Major Scales',
        'Minor Scales',
        'Modes',
        'Pentatonic Scales',
        'Blues Scale',
        'World Scales',
        'Advanced Jazz',
        'Chromatic Scale',
      ],
    ],
  };
  for (const width of [1261, 1260, 780]) {
    const { page, errors } = await openPage(width);
    await page.evaluate(() => window.showViewerScales());
    // The library comes in its own chunk: the page is filled once it has arrived.
    await page.waitForFunction(
      (count) => document.querySelectorAll('#scalesGrid .scaleFamilyCard').length === count,
      8,
    );
    assert.deepEqual(await columns(page), want[width], `${width} px`);
    await page.screenshot({ path: screenshotPath(`scales-page-${width}`), fullPage: false });
    if (width === 1261) {
      const roots = await page.$$eval('[data-family="Major Scales"] .fileBtn .fileLabel', (bs) =>
        bs.map((b) => b.textContent),
      );
      assert.deepEqual(roots, ['A', 'Ab', 'B', 'Bb', 'C', 'D', 'Db', 'E', 'Eb', 'F', 'G', 'Gb']);
      await page.fill('#scalesSearch', 'c dorian');
      assert.deepEqual(await columns(page), [['Modes'], ['Advanced Jazz']]);
      const buttons = await page.$$eval('#scalesGrid .fileBtn', (bs) => bs.map((b) => b.dataset.path));
      assert.deepEqual(buttons, ['Modes/Dorian/C Dorian.mid', 'Advanced Jazz/Dorian b2/C Dorian b2.mid']);
      assert.equal(await page.textContent('#scalesLiveMeta'), 'Search: c dorian');
      await page.screenshot({ path: screenshotPath('scales-page-search'), fullPage: false });
    }
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('Start practice on a scale: loaded at the chosen speed, played, and held in the recents with its library path', async () => {
  const { page, errors } = await openPage(1400);
  await page.evaluate(() => window.showViewerScales());
  await page.click('[data-family="Major Scales"] .fileBtn[data-path="Major Scales/Major/C Major.mid"]');
  assert.equal(await page.getAttribute('#scalePracticeMenu', 'aria-hidden'), 'false');
  assert.equal(await page.textContent('#scalePracticeScaleName'), 'C Major');
  await page.click('#scalePracticeMenu [data-diff="easy"]');
  await page.screenshot({ path: screenshotPath('scales-practice-dialog') });
  await page.click('#scalePracticeApply');
  await page.waitForFunction(() => window.midiPreviewState?.ctx?.state === 'running');
  const state = await page.evaluate(() => ({
    speed: document.getElementById('midiSpeed').value,
    source: window.__tvCurrentMidiSource,
    mode: window.__viewerMode,
    seq: document.getElementById('noteSequence').value.split(' ').length,
    path: window.__tvLastLoadedScalePath,
    loop: window.__tvScalePracticeState.loop,
    recents: JSON.parse(localStorage.getItem('tv_menu_recents_midi_v2_clean')),
  }));
  assert.equal(state.speed, '0.25');
  assert.equal(state.source, 'scale');
  assert.equal(state.seq, 29);
  assert.equal(state.path, 'Major Scales/Major/C Major.mid');
  assert.equal(state.loop, true);
  assert.deepEqual(
    [state.recents[0].source, state.recents[0].name, state.recents[0].relPath, state.recents[0].len],
    ['scale', 'C Major.mid', 'Major Scales/Major/C Major.mid', 305],
  );
  await page.screenshot({ path: screenshotPath('scales-practice-playing') });
  await page.evaluate(() => window.showViewerScales());
  assert.equal(
    await page.evaluate(() => document.getElementById('midiSpeed').value),
    '1',
    'the speed before practice comes back',
  );
  assert.deepEqual(errors, []);
  await page.close();
});

test('Escape closes the practice dialog opened by a scale button, and a later Enter does not open it again', async () => {
  const { page, errors } = await openPage(1400);
  await page.evaluate(() => window.showViewerScales());
  await page.click('[data-family="Major Scales"] .fileBtn[data-path="Major Scales/Major/C Major.mid"]');
  assert.equal(await page.getAttribute('#scalePracticeMenu', 'aria-hidden'), 'false');
  await page.keyboard.press('Escape');
  assert.equal(await page.getAttribute('#scalePracticeMenu', 'aria-hidden'), 'true');
  await page.keyboard.press('Enter');
  assert.equal(await page.getAttribute('#scalePracticeMenu', 'aria-hidden'), 'true');
  assert.equal(await page.evaluate(() => window.__tvCurrentMidiSource), '', 'no scale was loaded');
  assert.deepEqual(errors, []);
  await page.close();
});
