// The program's frame in headless Chromium: a new user's path by clicks from the first screen to each built feature,
// the rows Settings shows for each switch (real style rules), and dragging tool windows in and out of the dock.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { screenshotPath, useBrowser } from './support/browser.mjs';
import { fakeBrowserHost } from '../support/browser_host.mjs';
import { chunk, name, off, on, smf } from '../midifile/support/smf.mjs';

let server;
let browser;
// Importing a piece starts its counted auto-play, which loads the SoundFont: a small one from Debian stands in.
useBrowser(
  (s, b) => {
    server = s;
    browser = b;
  },
  { mounts: { '/assets/soundfonts/FluidR3_GM.sf2': '/usr/share/sounds/sf2/TimGM6mb.sf2' } },
);

const WIND = { id: 'fake:wind', name: 'Tovalune Test Wind', transport: 'usb' };

async function openPage({ width = 1920, height = 1000, host = true, stored = {} } = {}) {
  const page = await browser.newPage({ viewport: { width, height } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  if (host) await page.addInitScript(fakeBrowserHost, { midiDevices: [WIND] });
  await page.addInitScript((s) => {
    for (const [k, v] of Object.entries(s)) localStorage.setItem(k, v);
  }, stored);
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(
    () =>
      document.getElementById('busyOverlay')?.getAttribute('aria-hidden') === 'true' &&
      window.__tvLive?.rt &&
      window.__tvFingering?.imagesSettled?.(),
  );
  return { page, errors };
}

// The main menu's way to each window: Settings and Import/Export are items, the fingering view is under Tools.
const MENU_PATH = {
  settingsBtn: ['#tvMenuSettings'],
  exportPrimaryBtn: ['#tvMenuExport'],
  goCarnettoBtn: ['#tvMenuTools', '#tvMenuToolFingering'],
};
const menuItem = async (page, target) => {
  await page.click('#quickStartMenuBtn');
  for (const sel of MENU_PATH[target]) await page.click(sel);
};

function songFile() {
  const melody = [60, 62, 64, 65, 67, 69, 71, 72].flatMap((p) => [on(0, 0, p), off(480, 0, p)]);
  const bass = [36, 43, 36, 43].flatMap((p) => [on(0, 1, p), off(960, 1, p)]);
  const file = join(mkdtempSync(join(tmpdir(), 'tv-frame-')), 'first-song.mid');
  writeFileSync(file, smf([chunk([name('Lead'), ...melody]), chunk([name('Bass'), ...bass])]));
  return file;
}

async function shoot(page, shot) {
  await page.screenshot({ path: screenshotPath(shot) });
}

test('a new user reaches Settings, the instrument, the chart, Import/Export and the mixer by clicks; the grade bar shows in the header', async () => {
  const { page, errors } = await openPage();
  const visible = (sel) => page.locator(sel).isVisible();
  assert.equal(await visible('#viewerHeader .title'), false, 'nothing loaded: the header is folded away');
  await shoot(page, 'frame-first-screen-dark');

  await menuItem(page, 'settingsBtn');
  await page.waitForFunction(() => document.getElementById('settingsModal').getAttribute('aria-hidden') === 'false');
  assert.equal(await visible('#midiInputConfigRow'), true);
  await page.click('#midiInputRefreshBtn');
  await page.waitForFunction(() =>
    [...document.querySelectorAll('#midiInputSelect option')].some((o) => o.value === 'fake:wind'),
  );
  await page.selectOption('#midiInputSelect', 'fake:wind');
  await page.click('#midiInputConnectBtn');
  await page.waitForFunction(() => document.getElementById('midiInputStatusText').textContent === 'Connected');
  assert.equal(await page.textContent('#midiInputConnectBtn'), 'Disconnect');
  await shoot(page, 'frame-settings-dark');
  await page.click('#settingsClose');
  assert.equal(await visible('#settingsModal'), false);

  await menuItem(page, 'goCarnettoBtn');
  await page.waitForFunction(() => window.__viewerMode === 'fingering');
  assert.equal(await visible('#cv'), true, 'the fingering chart is shown');

  await menuItem(page, 'exportPrimaryBtn');
  assert.equal(await visible('#ioModal'), true);
  await page.click('#ioImportMidiBtn');
  const chooser = page.waitForEvent('filechooser');
  await page.click('#homeMidiChoose');
  await (await chooser).setFiles(songFile());
  await page.waitForFunction(() => document.querySelectorAll('#homeMidiTrackSelect option').length > 1);
  await page.selectOption('#homeMidiTrackSelect', { label: 'Lead' });
  await page.click('#homeMidiOk');
  await page.waitForFunction(() => window.sequenceMode === true && window.lastSeqItems?.length > 0);
  await page.waitForFunction(() => document.getElementById('midiMixerModal').parentElement?.id === 'dockStack');
  // The shown windows (the Recents and Favourites windows stay in the stack, hidden, while Home is not shown).
  const docked = await page.evaluate(() =>
    [...document.getElementById('dockStack').children]
      .filter((c) => c.style.display !== 'none')
      .map((c) => `${c.id}${c.classList.contains('is-minimized') ? '(min)' : ''}`),
  );
  assert.deepEqual(docked, ['metroPopup(min)', 'midiMixerModal', 'ioModal(min)']);
  assert.equal(await visible('#midiMixerTrackList .mm-item.viewer'), true, 'the mixer lists the tracks');
  await page.waitForFunction(() => document.getElementById('tvPieceGradeWrap')?.classList.contains('is-shown'));
  const header = await page.evaluate(() => ({
    title: document.getElementById('midiTitle').textContent,
    folded: document.getElementById('viewerHeader').classList.contains('headerAutoHidden'),
    gradeInHeader: document.getElementById('tvPieceGradeWrap').closest('.vhRight') !== null,
    before: document.getElementById('tvPieceGradeWrap').nextElementSibling?.id,
  }));
  assert.deepEqual(header, {
    title: 'MIDI: first-song.mid',
    folded: false,
    gradeInHeader: true,
    before: 'seqChainModeWrap',
  });
  await shoot(page, 'frame-docked-windows-dark');

  // The light theme (its switch sits behind the advanced settings): the same three screens.
  await page.evaluate(() => document.body.classList.remove('dark'));
  await shoot(page, 'frame-docked-windows-light');
  await menuItem(page, 'settingsBtn');
  await page.waitForFunction(() => document.getElementById('settingsModal').getAttribute('aria-hidden') === 'false');
  await shoot(page, 'frame-settings-light');
  await page.click('#settingsClose');
  assert.deepEqual(errors, []);
  await page.close();
  const fresh = await openPage();
  await fresh.page.evaluate(() => document.body.classList.remove('dark'));
  await shoot(fresh.page, 'frame-first-screen-light');
  assert.deepEqual(fresh.errors, []);
  await fresh.page.close();
});

const shownRows = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('#settingsModal .settings-body > .settings-row')]
      .filter((r) => getComputedStyle(r).display !== 'none')
      .map(
        (r) => r.querySelector('.settings-label')?.textContent.trim() || r.querySelector('label')?.textContent.trim(),
      ),
  );

test('Settings rows shown for each state of the switches and the debug options', async (t) => {
  const cases = [
    ['no stored switches', {}, false, ['Instrument', 'Engine', 'User data', 'MIDI Input']],
    [
      'advanced settings alone: language and SoundFont, no theme',
      { tv_show_theme_menu_v1: '1' },
      false,
      ['Language', 'Instrument', 'Engine', 'SoundFont', 'User data', 'MIDI Input'],
    ],
    [
      'debug options alone: the debug rows, no theme',
      {},
      true,
      [
        'Instrument',
        'Engine',
        'User data',
        'MIDI Input',
        'Debug options',
        'Debug',
        'Show AI learning in Generate',
        'Show Advanced Voices menu',
        'Show Advanced settings',
        'Progress Effect',
      ],
    ],
    [
      'debug options and advanced settings: the theme row too',
      { tv_show_theme_menu_v1: '1' },
      true,
      [
        'Theme',
        'Language',
        'Instrument',
        'Engine',
        'SoundFont',
        'User data',
        'MIDI Input',
        'Debug options',
        'Debug',
        'Show AI learning in Generate',
        'Show Advanced Voices menu',
        'Show Advanced settings',
        'Progress Effect',
      ],
    ],
    [
      'Advanced Voices menu on',
      { tv_show_advanced_voices_menu_v1: '1' },
      false,
      ['Instrument', 'Engine', 'User data', 'MIDI Input', 'Voices'],
    ],
  ];
  for (const [title, stored, debug, expected] of cases) {
    await t.test(title, async () => {
      const { page, errors } = await openPage({ stored });
      await page.evaluate(() => document.getElementById('settingsBtn').click());
      if (debug) {
        await page.keyboard.press('Control+Shift+D');
        await page.check('#debugOptionsChk');
      }
      assert.deepEqual(await shownRows(page), expected);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

test('tool windows: a click on a docked header leaves it, a drag floats it with a placeholder, a drop on the dock docks it', async () => {
  const { page, errors } = await openPage();
  await page.waitForFunction(() => document.getElementById('ioModal').parentElement?.id === 'dockStack');
  const box = async (sel) => page.locator(sel).boundingBox();
  const head = await box('#ioHeader');
  const at = { x: head.x + 40, y: head.y + head.height / 2 };
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.mouse.move(at.x + 2, at.y + 2);
  await page.mouse.up();
  assert.equal(
    await page.evaluate(() => document.getElementById('ioModal').parentElement.id),
    'dockStack',
    'a 4 px movement stays docked',
  );
  await page.mouse.down();
  await page.mouse.move(at.x + 300, at.y + 200, { steps: 6 });
  await page.mouse.move(at.x + 700, at.y + 300, { steps: 6 });
  const floating = await page.evaluate(() => ({
    parent: document.getElementById('ioModal').parentElement.tagName,
    placeholder: document.querySelectorAll('.dockPlaceholder').length,
    hover: document.getElementById('leftBlankSlot').classList.contains('dock-hover'),
  }));
  assert.deepEqual(floating, { parent: 'BODY', placeholder: 0, hover: false });
  await page.mouse.move(at.x + 20, at.y + 30, { steps: 8 });
  assert.equal(await page.evaluate(() => document.querySelectorAll('#dockStack .dockPlaceholder').length), 1);
  await shoot(page, 'frame-drag-over-dock');
  await page.mouse.up();
  const back = await page.evaluate(() => ({
    parent: document.getElementById('ioModal').parentElement.id,
    docked: document.getElementById('ioModal').classList.contains('docked'),
    placeholder: document.querySelectorAll('.dockPlaceholder').length,
  }));
  assert.deepEqual(back, { parent: 'dockStack', docked: true, placeholder: 0 });
  const head2 = await box('#ioHeader');
  await page.mouse.move(head2.x + 40, head2.y + head2.height / 2);
  await page.mouse.down();
  await page.mouse.move(3000, 3000, { steps: 10 });
  await page.mouse.up();
  const out = await page.evaluate(() => {
    const r = document.getElementById('ioModal').getBoundingClientRect();
    return {
      right: innerWidth - r.right,
      bottom: innerHeight - r.bottom,
      placeholder: document.querySelectorAll('.dockPlaceholder').length,
    };
  });
  assert.ok(out.right >= 7.5 && out.bottom >= 7.5 && out.placeholder === 0, JSON.stringify(out));
  assert.deepEqual(errors, []);
  await page.close();
});
