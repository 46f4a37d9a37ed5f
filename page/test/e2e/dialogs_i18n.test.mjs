// Translations, the page's dialogs and policies in headless Chromium over the built page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { screenshotPath, useBrowser } from './support/browser.mjs';

let server;
let browser;
useBrowser((s, b) => {
  server = s;
  browser = b;
});

/** A one-track Standard MIDI File with three notes. */
function tinyMidi() {
  const events = [
    0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0x90, 62, 100, 0x83, 0x60, 0x80, 62, 0, 0x00, 0x90, 64, 100,
    0x83, 0x60, 0x80, 64, 0, 0x00, 0xff, 0x2f, 0x00,
  ];
  const header = [0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xe0];
  const track = [0x4d, 0x54, 0x72, 0x6b, 0, 0, 0, events.length, ...events];
  const file = join(mkdtempSync(join(tmpdir(), 'tv-e2e-')), 'Autumn Leaves.mid');
  writeFileSync(file, Buffer.from([...header, ...track]));
  return file;
}

async function openPage(stored = {}) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  await page.addInitScript((s) => {
    for (const [k, v] of Object.entries(s)) localStorage.setItem(k, v);
  }, stored);
  await page.goto(server.url);
  await page.waitForFunction(
    () => typeof window.__applyLang === 'function' && typeof window.loadMidiFromInput === 'function',
  );
  await page.evaluate(() => document.getElementById('busyOverlay')?.remove());
  return { page, errors };
}

const textIs = (page, id, text) =>
  page.waitForFunction(([i, want]) => document.getElementById(i).textContent === want, [id, text]);

test('switching to Japanese and back keeps a loaded file name; Arabic sets the language only', async () => {
  const { page, errors } = await openPage();
  assert.equal(await page.textContent('#midiLoadBtn'), 'No MIDI file');
  await page.setInputFiles('#midiFile', tinyMidi());
  await textIs(page, 'midiLoadBtn', 'Autumn Leaves.mid');
  // the Settings language select, as a user changes it: the page is in Japanese when the change returns
  const switched = await page.evaluate(() => {
    const select = document.getElementById('langSelect');
    select.value = 'ja';
    select.dispatchEvent(new Event('change'));
    return [window.__carnettoLang, document.documentElement.lang, window.__t('midi_import')];
  });
  assert.deepEqual(switched, ['ja', 'ja', 'MIDIを読み込む']);
  assert.equal(await page.textContent('#midiChooseBtn'), 'MIDIを読み込む');
  await page.evaluate(() => window.__applyLang('en'));
  assert.equal(await page.textContent('#midiLoadBtn'), 'Autumn Leaves.mid');
  await page.evaluate(() => window.__applyLang('ar'));
  await page.waitForFunction(() => document.documentElement.lang === 'ar');
  const ar = await page.evaluate(() => ({
    lang: document.documentElement.lang,
    dir: getComputedStyle(document.body).direction,
    stored: localStorage.getItem('carnettoLang'),
  }));
  assert.deepEqual(ar, { lang: 'ar', dir: 'ltr', stored: 'ar' });
  await page.screenshot({ path: screenshotPath('i18n-arabic') });
  assert.deepEqual(errors, []);
  await page.close();
});

test('with nothing loaded, Home shows no viewer header and no player bar in any of the 13 languages', async (t) => {
  // the language row of Settings shows with the advanced settings switched on
  const { page, errors } = await openPage({ tv_show_theme_menu_v1: '1' });
  const folded = () =>
    page.evaluate(() => ({
      header: document.getElementById('viewerHeader').classList.contains('headerAutoHidden'),
      title: getComputedStyle(document.querySelector('#viewerHeader .title')).display,
      player: getComputedStyle(document.getElementById('bottomMenu')).display,
    }));
  const english = await folded();
  assert.deepEqual(english, { header: true, title: 'none', player: 'none' });
  await page.click('#quickStartMenuBtn');
  await page.click('#tvMenuSettings');
  const codes = await page.$$eval('#langSelect option', (options) => options.map((o) => o.value));
  assert.equal(codes.length, 13);
  for (const code of codes) {
    await t.test(code, async () => {
      await page.selectOption('#langSelect', code);
      assert.deepEqual(await folded(), english);
    });
  }
  await page.click('#settingsClose');
  await page.screenshot({ path: screenshotPath('i18n-home-last-language') });
  assert.deepEqual(errors, []);
  await page.close();
});

test('a "Valider" label added to the player bar later is hidden at once', async () => {
  const { page, errors } = await openPage();
  const shown = await page.evaluate(async () => {
    const label = document.createElement('label');
    label.textContent = 'Valider';
    label.id = 'lateValidate';
    document.getElementById('bottomMenu').appendChild(label);
    await new Promise((resolve) => requestAnimationFrame(resolve));
    return getComputedStyle(label).display;
  });
  assert.equal(shown, 'none');
  assert.equal(await page.isVisible('#midiValidateBtn'), false);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the confirmation dialog in French and English, and the text input answers', async () => {
  const { page, errors } = await openPage();
  await page.evaluate(() => {
    window.__carnettoLang = 'fr';
    window.__asked = [];
    window.__showConfirmDialog('', () => window.__asked.push('ok'));
  });
  assert.deepEqual(
    await page.evaluate(() =>
      ['confirmTitle', 'confirmMessage', 'confirmCancel', 'confirmOk'].map(
        (id) => document.getElementById(id).textContent,
      ),
    ),
    ['Confirmation', 'Confirmer ?', 'Annuler', 'Effacer'],
  );
  await page.screenshot({ path: screenshotPath('dialogs-confirm-fr') });
  await page.click('#confirmOk');
  assert.deepEqual(await page.evaluate(() => window.__asked), ['ok']);
  assert.equal(await page.isVisible('#confirmModal'), false);

  await page.evaluate(() => {
    window.__answer = window.__showTextInputDialog({ title: 'Rename track', label: 'Track name' });
  });
  await page.keyboard.type('  Lead line ');
  await page.screenshot({ path: screenshotPath('dialogs-text-input') });
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => window.__answer), '  Lead line ');
  await page.evaluate(() => {
    window.__answer = window.__showTextInputDialog();
  });
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => window.__answer), null);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a click beside a dialog lands on its backdrop and closes it, never on the page behind', async () => {
  const { page, errors } = await openPage();
  const beside = () =>
    page.evaluate(() => {
      const hit = document.elementFromPoint(8, Math.round(innerHeight / 2));
      return { id: hit?.id, opacity: getComputedStyle(hit).opacity, bg: getComputedStyle(hit).backgroundColor };
    });
  await page.evaluate(() => {
    window.__asked = [];
    window.__showConfirmDialog('Clear?', () => window.__asked.push('ok'));
  });
  assert.deepEqual(await beside(), { id: 'confirmBackdrop', opacity: '1', bg: 'rgba(0, 0, 0, 0.42)' });
  await page.mouse.click(8, 300);
  assert.equal(await page.isVisible('#confirmModal'), false);
  assert.deepEqual(await page.evaluate(() => window.__asked), []);

  await page.evaluate(() => {
    window.__answer = window.__showTextInputDialog({ value: 'kept' });
  });
  assert.deepEqual(await beside(), { id: 'textInputBackdrop', opacity: '1', bg: 'rgba(0, 0, 0, 0.42)' });
  await page.mouse.click(8, 300);
  assert.equal(await page.evaluate(() => window.__answer), null);
  assert.equal(await page.isVisible('#textInputModal'), false);
  assert.deepEqual(errors, []);
  await page.close();
});

test('first start with empty storage is dark and stores "dark"', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  // The theme button lives in Settings; a page built without it gets one, so the start is the same.
  await page.route(server.url, async (route) => {
    const answer = await route.fetch();
    const html = await answer.text();
    const body = html.includes('id="themeToggle"')
      ? html
      : html.replace('<body class="dark">', '<body class="dark"><button id="themeToggle"></button>');
    await route.fulfill({ response: answer, body });
  });
  await page.goto(server.url);
  await page.waitForFunction(() => typeof window.__applyLang === 'function');
  const state = await page.evaluate(() => ({
    dark: document.body.classList.contains('dark'),
    stored: localStorage.getItem('carnettoTheme'),
    label: document.getElementById('themeToggle').textContent,
  }));
  assert.deepEqual(state, { dark: true, stored: 'dark', label: 'Light mode' });
  await page.evaluate(() => document.getElementById('themeToggle').click());
  assert.deepEqual(
    await page.evaluate(() => [document.body.classList.contains('dark'), localStorage.getItem('carnettoTheme')]),
    [false, 'light'],
  );
  await context.close();
});
