import { test } from 'node:test';
import assert from 'node:assert/strict';

import { installBridge } from '../../src/boot/install.js';
import { transposeForKey } from '../../src/core/sax_key.js';
import { cacheFileName, createFakeHost, DATA_DIR, USER_DATA_PATH } from '../support/host.mjs';
import { BUSY_OVERLAY_HTML, createPageWindow } from '../support/page_window.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { statusLines } from '../support/status.mjs';

const STORED = JSON.stringify({
  version: 1,
  kind: 'tovalune-user-data',
  saved_at_utc: '2026-01-01T00:00:00.000Z',
  settings: { carnettoTheme: 'light', carnettoLang: 'en', tvSaxKey: 'tenor' },
  recents: [{ name: 'r', idbKey: 'k', b64: 'AA==' }],
  favorites: [],
  favoritesMeta: {},
  aiLearning: null,
});

/** A page whose head has run: the bridge installed while the document is still loading. */
function startPage({ files = {}, local = {}, session = {}, withHost = true, commands = {}, storage = {} } = {}) {
  const host = createFakeHost({ files, commands });
  const page = createPageWindow({
    host: withHost ? host : null,
    body: BUSY_OVERLAY_HTML,
    local: new MemoryStorage(local, storage),
    session: new MemoryStorage(session),
  });
  page.win.document.body.classList.add('dark');
  installBridge(page.win);
  const events = page.recordEvents('tv:settings-restore-done', 'tv:recents-updated');
  return { page, host, events, win: page.win };
}

test('start-up cases', async (t) => {
  for (const [name, options, expected] of [
    [
      'a stored document is applied',
      { files: { [USER_DATA_PATH]: STORED }, local: { stale: '1' } },
      { event: true, theme: 'light', stale: null, firstRunWrite: false, read: true },
    ],
    ['no document: first run', {}, { event: false, theme: 'dark', stale: null, firstRunWrite: true, read: true }],
    [
      'an empty document is a first run',
      { files: { [USER_DATA_PATH]: '  \n' } },
      { event: false, theme: 'dark', stale: null, firstRunWrite: true, read: true },
    ],
    [
      'an unparsable document',
      { files: { [USER_DATA_PATH]: '{"settings": ' }, local: { stale: '1' } },
      { event: false, theme: 'dark', stale: '1', firstRunWrite: false, read: true },
    ],
    [
      'JSON that is not an object',
      { files: { [USER_DATA_PATH]: '[1,2]' }, local: { stale: '1' } },
      { event: false, theme: 'dark', stale: '1', firstRunWrite: false, read: true },
    ],
    [
      'a reload keeps its sessionStorage flag',
      { files: { [USER_DATA_PATH]: STORED }, session: { __tv_user_data_restored_v1__: '1' }, local: { stale: '1' } },
      { event: false, theme: 'dark', stale: '1', firstRunWrite: false, read: false },
    ],
  ]) {
    await t.test(name, async () => {
      const { page, host, events, win } = startPage(options);
      page.domContentLoaded();
      assert.equal(await win.__tvInitialRestorePromise, false);
      assert.equal(
        events.some((e) => e.name === 'tv:settings-restore-done'),
        expected.event,
      );
      assert.equal(win.document.body.classList.contains('dark'), expected.theme === 'dark');
      assert.equal(page.local.getItem('stale'), expected.stale);
      assert.equal(host.callsOf('tv_user_data_read_default').length, expected.read ? 1 : 0);
      assert.equal(page.session.getItem('__tv_user_data_restored_v1__'), '1');
      await page.clock.advance(2199);
      assert.equal(host.callsOf('tv_user_data_write_default').length, 0);
      await page.clock.advance(1);
      assert.equal(host.callsOf('tv_user_data_write_default').length, expected.firstRunWrite ? 1 : 0);
      if (expected.firstRunWrite) {
        assert.equal(JSON.parse(host.files.get(USER_DATA_PATH)).kind, 'tovalune-user-data');
        assert.equal(win.__tvUserDataNeedsBootstrapPersist, false);
      }
      await page.close();
    });
  }
});

test('the restore shows the overlay with its own text while it reads', async () => {
  const { page, win } = startPage({ files: { [USER_DATA_PATH]: STORED } });
  win.document.getElementById('busyOverlay').setAttribute('aria-hidden', 'true');
  page.domContentLoaded();
  assert.equal(win.document.getElementById('busyText').textContent, 'Loading user data…');
  assert.equal(win.document.getElementById('busyOverlay').getAttribute('aria-hidden'), 'false');
  assert.ok(win.document.body.classList.contains('modal-open'));
  await win.__tvInitialRestorePromise;
  await page.close();
});

test('the restore is the first DOMContentLoaded listener, and later hooks see the old storage', async () => {
  const { page, host, win } = startPage({ files: { [USER_DATA_PATH]: STORED }, local: { carnettoTheme: 'dark' } });
  const seen = [];
  win.document.addEventListener('DOMContentLoaded', () => {
    seen.push([host.callsOf('tv_user_data_read_default').length, win.localStorage.getItem('carnettoTheme')]);
  });
  page.domContentLoaded();
  assert.deepEqual(seen, [[1, 'dark']], 'the read is already sent; the stored value is still the old one');
  await win.__tvInitialRestorePromise;
  assert.equal(win.localStorage.getItem('carnettoTheme'), 'light');
  await page.close();
});

test('re-application: at once, after a frame and a zero timer, and at load; each step guarded', async () => {
  const { page, win, events } = startPage({ files: { [USER_DATA_PATH]: STORED } });
  const calls = [];
  win.__applyLang = (lang) => calls.push(['lang', lang, page.clock.now]);
  win.__updateThemeToggleLabel = () => {
    throw new Error('label missing');
  };
  win.updateViewerHeader = () => calls.push(['header']);
  // The saxophone key is applied from storage each pass (the transposition follows), and never written back.
  const keyWrites = [];
  const setItem = win.localStorage.setItem.bind(win.localStorage);
  win.localStorage.setItem = (k, v) => {
    if (k === 'tvSaxKey') keyWrites.push(v);
    setItem(k, v);
  };
  const storeKey = (key) => setItem('tvSaxKey', key);
  page.domContentLoaded();
  await win.__tvInitialRestorePromise;
  // The key's change refreshes the header, and so does the last step.
  assert.deepEqual(calls, [['lang', 'en', 0], ['header'], ['header']]);
  assert.equal(win.__instrumentTransposeSemis, transposeForKey('tenor'));
  storeKey('soprano');
  await page.clock.advance(16);
  assert.equal(calls.length, 6, 'second pass after the frame and a zero timer');
  assert.equal(win.__instrumentTransposeSemis, transposeForKey('soprano'));
  storeKey('baritone');
  page.load();
  assert.equal(calls.length, 9, 'third pass at load');
  assert.equal(win.__instrumentTransposeSemis, transposeForKey('baritone'));
  page.load();
  assert.equal(calls.length, 9, 'the load pass runs once');
  assert.deepEqual(keyWrites, ['tenor'], 'only the document wrote the key');
  assert.equal(events.filter((e) => e.name === 'tv:recents-updated').length, 3);
  await page.close();
});

test('without a host nothing is read and no autosave is installed', async () => {
  const { page, win } = startPage({ withHost: false });
  page.domContentLoaded();
  assert.equal(await win.__tvInitialRestorePromise, false);
  win.localStorage.setItem('a', '1');
  await page.clock.advance(5000);
  assert.equal(page.clock.pending, 0);
  await page.close();
});

test('an unreadable document is kept aside before the first write over it', async () => {
  const bad = '{"settings": {"carnettoTheme": "li';
  const { page, host, win } = startPage({ files: { [USER_DATA_PATH]: bad } });
  page.domContentLoaded();
  await win.__tvInitialRestorePromise;
  assert.equal(host.files.get(USER_DATA_PATH), bad, 'nothing is written before a change');
  win.localStorage.setItem('carnettoTheme', 'dark');
  await page.clock.advance(1500);
  const aside = [...host.files.keys()].filter((p) => p.startsWith(`${USER_DATA_PATH}.bad-`));
  assert.equal(aside.length, 1);
  assert.match(aside[0], /\.bad-\d{10}$/);
  assert.equal(host.files.get(aside[0]), bad);
  assert.equal(JSON.parse(host.files.get(USER_DATA_PATH)).settings.carnettoTheme, 'dark');
  const order = host.calls.map((c) => c.cmd).filter((c) => c !== 'tv_user_data_default_path');
  assert.ok(order.indexOf('tv_write_text_file') < order.indexOf('tv_user_data_write_default'));
  win.localStorage.setItem('carnettoTheme', 'light');
  await page.clock.advance(1500);
  assert.equal(host.callsOf('tv_write_text_file').length, 1, 'kept aside once');
  await page.close();
});

test('when the copy cannot be kept, the unreadable document is not overwritten', async () => {
  const bad = 'not json';
  let refuse = true;
  const { page, host, win } = startPage({
    files: { [USER_DATA_PATH]: bad },
    commands: {
      tv_write_text_file: ({ filePath, content }) => {
        if (refuse) throw 'write failed: read-only';
        host.files.set(filePath, content);
        return filePath;
      },
    },
  });
  page.domContentLoaded();
  await win.__tvInitialRestorePromise;
  win.localStorage.setItem('x', '1');
  await page.clock.advance(1500);
  assert.equal(host.files.get(USER_DATA_PATH), bad);
  refuse = false;
  win.localStorage.setItem('x', '2');
  await page.clock.advance(1500);
  assert.equal(JSON.parse(host.files.get(USER_DATA_PATH)).settings.x, '2');
  await page.close();
});

test('a document of a newer version is applied as far as known and kept aside, as it was, before the first write', async () => {
  const newer = JSON.stringify({
    version: 2,
    kind: 'tovalune-user-data',
    settings: { carnettoTheme: 'light' },
    practicePlans: [{ name: 'scales daily' }],
  });
  const { page, host, win } = startPage({ files: { [USER_DATA_PATH]: newer } });
  const lines = [];
  win.__HOST__.log = { warn: (line) => lines.push(line) };
  page.domContentLoaded();
  await win.__tvInitialRestorePromise;
  assert.equal(win.localStorage.getItem('carnettoTheme'), 'light');
  assert.deepEqual(lines, ['[page] user data written by a newer version (2); kept aside before the next write']);
  win.localStorage.setItem('carnettoTheme', 'dark');
  await page.clock.advance(1500);
  const aside = [...host.files.keys()].filter((p) => p.startsWith(`${USER_DATA_PATH}.bad-`));
  assert.equal(aside.length, 1);
  assert.equal(host.files.get(aside[0]), newer);
  assert.equal(JSON.parse(host.files.get(USER_DATA_PATH)).version, 1);
  await page.close();
});

test('a stored document holding a name no one would type is not applied, is kept aside, and the status says why', async () => {
  const stored = JSON.parse(STORED);
  stored.recents[0].name = 'x'.repeat(4e6);
  const raw = JSON.stringify(stored);
  const { page, host, events, win } = startPage({ files: { [USER_DATA_PATH]: raw }, local: { stale: '1' } });
  const statuses = statusLines(win);
  page.domContentLoaded();
  await win.__tvInitialRestorePromise;
  assert.deepEqual(statuses, [
    'User data not restored: the name of a recent piece is longer than 500 characters; ' +
      'the file is kept aside before the next save',
  ]);
  assert.deepEqual([page.local.getItem('stale'), page.local.getItem('carnettoTheme')], ['1', null]);
  assert.equal(events.length, 0);
  win.localStorage.setItem('carnettoTheme', 'dark');
  await page.clock.advance(1500);
  const aside = [...host.files.keys()].filter((p) => p.startsWith(`${USER_DATA_PATH}.bad-`));
  assert.equal(host.files.get(aside[0]), raw);
  await page.close();
});

// The web view's local storage holds about 5 M characters; a document of the former version carried every piece's
// bytes as base64 in its lists.
const STORAGE_QUOTA = 5_000_000;
const RECENTS = 'tv_menu_recents_midi_v2_clean';
const asideFiles = (host) => [...host.files.keys()].filter((p) => p.startsWith(`${USER_DATA_PATH}.bad-`));
const cachedBytes = (host, key) => host.files.get(`${DATA_DIR}/tovalune-cache/${cacheFileName(key)}`);

test('recents carrying 6 MB of base64 are restored through the MIDI cache and kept by the next autosave', async () => {
  const pieces = Array.from({ length: 6 }, (_, i) => Buffer.alloc(786_432, i + 1)); // 1 MiB of base64 each
  const recents = pieces.map((bytes, i) => ({
    source: 'import',
    name: `piece ${i}.mid`,
    b64: bytes.toString('base64'),
    idbKey: `midi:${i}`,
    hash: `midi:${i}`,
    len: bytes.length,
    trackIdx: null,
    trackName: '',
    ts: 1000 + i,
  }));
  const stored = JSON.stringify({ version: 1, settings: { carnettoTheme: 'light' }, recents, favorites: [] });
  const { page, host, win } = startPage({ files: { [USER_DATA_PATH]: stored }, storage: { quota: STORAGE_QUOTA } });
  const statuses = statusLines(win);
  page.domContentLoaded();
  await win.__tvInitialRestorePromise;
  pieces.forEach((bytes, i) => assert.ok(bytes.equals(cachedBytes(host, `midi:${i}`)), `piece ${i} in the cache`));
  const list = JSON.parse(win.localStorage.getItem(RECENTS));
  assert.deepEqual(
    list.map((e) => [e.name, e.idbKey, e.b64]),
    recents.map((e) => [e.name, e.idbKey, '']),
  );
  assert.deepEqual(statuses, []);
  win.localStorage.setItem('carnettoTheme', 'dark');
  await page.clock.advance(1500);
  const saved = JSON.parse(host.files.get(USER_DATA_PATH));
  assert.equal(saved.settings.carnettoTheme, 'dark');
  assert.deepEqual(
    saved.recents.map((e) => [e.name, e.idbKey, e.len]),
    recents.map((e) => [e.name, e.idbKey, e.len]),
  );
  assert.deepEqual(asideFiles(host), []);
  await page.close();
});

test('a key the storage refuses: the document is kept aside before any write, the log and the status say why', async (t) => {
  const doc = {
    version: 1,
    settings: { carnettoTheme: 'light', tvTestMarker: 'kept' },
    recents: [{ name: 'r', idbKey: 'k1', hash: 'k1', len: 1, b64: 'AA==' }],
    favorites: [{ name: 'f', idbKey: 'k2', hash: 'k2', len: 1, b64: 'AQ==' }],
    favoritesMeta: { groups: [] },
    aiLearning: { v: 1 },
  };
  const raw = JSON.stringify(doc);
  for (const [key, shown] of [
    ['tvTestMarker', 'the setting "tvTestMarker"'],
    [RECENTS, 'the recent pieces'],
    ['tv_menu_favorites_midi_v1', 'the favourites'],
    ['tv_menu_favorites_meta_v1', 'the favourites’ groups'],
    ['tv_ai_learn_v1', 'the generator’s learning'],
  ]) {
    await t.test(key, async () => {
      const { page, host, win } = startPage({
        files: { [USER_DATA_PATH]: raw },
        storage: { refuse: (k) => k === key },
      });
      const statuses = statusLines(win);
      const lines = [];
      win.__HOST__.log = { warn: (line) => lines.push(line), info: (line) => lines.push(line) };
      page.domContentLoaded();
      await win.__tvInitialRestorePromise;
      assert.equal(win.localStorage.getItem(key), null);
      assert.equal(win.localStorage.getItem('carnettoTheme'), 'light', 'the other keys are restored');
      assert.deepEqual(statuses, [
        `User data restored in part: ${shown} could not be stored (over the storage limit); ` +
          'the file is kept aside (tovalune-user-data.json.bad-…) before the next save',
      ]);
      assert.deepEqual(lines, [
        `[page] user data: the storage refused ${key} (QuotaExceededError: quota exceeded writing ${key}); ` +
          'kept aside before the next write',
      ]);
      assert.equal(host.files.get(USER_DATA_PATH), raw, 'nothing written yet');
      win.localStorage.setItem('carnettoTheme', 'dark');
      await page.clock.advance(1500);
      const aside = asideFiles(host);
      assert.equal(aside.length, 1);
      assert.equal(host.files.get(aside[0]), raw, 'the document as found');
      assert.equal(lines[1], `[page] user data kept aside as ${aside[0]}`);
      const order = host.calls.map((c) => c.cmd);
      assert.ok(order.indexOf('tv_write_text_file') < order.indexOf('tv_user_data_write_default'));
      assert.equal(JSON.parse(host.files.get(USER_DATA_PATH)).settings.carnettoTheme, 'dark');
      await page.close();
    });
  }
});
