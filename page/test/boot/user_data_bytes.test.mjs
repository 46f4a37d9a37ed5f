import { test } from 'node:test';
import assert from 'node:assert/strict';

import { installBridge } from '../../src/boot/install.js';
import { cacheFileName, createFakeHost, DATA_DIR, USER_DATA_PATH } from '../support/host.mjs';
import { createPageWindow } from '../support/page_window.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { statusLines } from '../support/status.mjs';

const FAVORITES = 'tv_menu_favorites_midi_v1';
const cacheFile = (key) => `${DATA_DIR}/tovalune-cache/${cacheFileName(key)}`;
const favourite = (name, idbKey, b64 = '') => ({ name, hash: idbKey, idbKey, len: 2, b64 });

async function startedPage({ files = {}, local = {}, commands = {} } = {}) {
  const host = createFakeHost({ files, commands });
  const page = createPageWindow({ host, local: new MemoryStorage(local) });
  installBridge(page.win);
  const statuses = statusLines(page.win);
  page.domContentLoaded();
  await page.win.__tvInitialRestorePromise;
  const saved = async () => {
    page.win.localStorage.setItem('touch', String(page.clock.now));
    await page.clock.advance(1500);
    return JSON.parse(host.files.get(USER_DATA_PATH));
  };
  return { host, page, win: page.win, statuses, saved };
}

// A stored document carried every piece's bytes as base64 and grew past what the program reads back.
test('the stored document leaves the pieces bytes in the MIDI cache', async (t) => {
  const refused = { tv_midi_cache_put_b64: () => Promise.reject('write failed: too large') };
  for (const [name, options, expected] of [
    [
      'an old document with base64 favourites: their bytes go to the cache when it is applied',
      {
        files: {
          [USER_DATA_PATH]: JSON.stringify({
            version: 1,
            favorites: [favourite('one', 'f1', 'TVQ='), favourite('two', 'f2')],
          }),
        },
      },
      { b64: ['', ''], cached: { f1: 'MT' }, puts: 1 },
    ],
    [
      'bytes that only the stored entry holds are put in the cache once',
      { local: { [FAVORITES]: JSON.stringify([favourite('one', 'f1', 'TVQ='), favourite('two', 'f2')]) } },
      { b64: ['', ''], cached: { f1: 'MT' }, puts: 1 },
    ],
    [
      'bytes the cache refuses stay in the document',
      { local: { [FAVORITES]: JSON.stringify([favourite('one', 'f1', 'TVQ=')]) }, commands: refused },
      { b64: ['TVQ='], cached: {} },
    ],
  ]) {
    await t.test(name, async () => {
      const { host, page, saved } = await startedPage(options);
      assert.deepEqual(
        (await saved()).favorites.map((e) => e.b64),
        expected.b64,
      );
      assert.deepEqual(
        (await saved()).favorites.map((e) => e.b64),
        expected.b64,
      );
      for (const [key, bytes] of Object.entries(expected.cached)) {
        assert.equal(Buffer.from(host.files.get(cacheFile(key))).toString(), bytes);
      }
      if (expected.puts) assert.equal(host.callsOf('tv_midi_cache_put_b64').length, expected.puts);
      assert.equal(host.callsOf('tv_midi_cache_read_b64').length, 0, 'the stored document reads no bytes');
      await page.close();
    });
  }
});

test('an export past what the program reads back is refused with a clear status, before the dialog', async () => {
  const big = 'A'.repeat(30 * 1024 * 1024);
  const { host, page, win, statuses } = await startedPage({
    local: { [FAVORITES]: JSON.stringify(Array.from({ length: 12 }, (_, i) => favourite(`p${i}`, `k${i}`))) },
    commands: { tv_midi_cache_read_b64: () => big },
  });
  host.dialogAnswers.save = () => '/home/player/out.json';
  assert.equal(await win.tvExportUserDataFile(), false);
  assert.deepEqual(statuses, [
    'User data export failed: the user data would be larger than 256 MiB, the most the program reads back',
  ]);
  assert.equal(host.dialogs.length, 0);
  assert.equal(host.files.has('/home/player/out.json'), false);
  assert.ok(host.callsOf('tv_midi_cache_read_b64').length < 12, 'the build stops at the limit');
  await page.close();
});
