import { test } from 'node:test';
import assert from 'node:assert/strict';

import { installBridge } from '../../src/boot/install.js';
import { createFakeHost, USER_DATA_PATH } from '../support/host.mjs';
import { createPageWindow } from '../support/page_window.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { statusLines } from '../support/status.mjs';
import { MAX_NAME_LENGTH } from '../../src/core/name_bound.js';

const IMPORT_PATH = '/home/player/backup.json';
const BEFORE = { carnettoTheme: 'dark', tv_menu_recents_midi_v2_clean: '[]', tvSaxKey: 'alto' };

function openPage({ files = {}, save = () => null, open = () => null, commands = {} } = {}) {
  const host = createFakeHost({ files, save, open, commands });
  const page = createPageWindow({ host, local: new MemoryStorage(BEFORE) });
  installBridge(page.win);
  const statuses = [];
  statusLines(page.win, statuses);
  return { host, page, win: page.win, statuses };
}

async function settle(page, promise) {
  await page.clock.advance(200);
  return promise;
}

test('export writes the document where the user chose', async () => {
  const { host, page, win, statuses } = openPage({ save: () => '/home/player/out.json' });
  assert.equal(await settle(page, win.tvExportUserDataFile()), true);
  assert.deepEqual(host.dialogs[0].options, {
    title: 'Export',
    defaultPath: 'tovalune-user-data.json',
    filters: [{ name: 'JSON', extensions: ['json'] }],
  });
  const text = host.files.get('/home/player/out.json');
  assert.deepEqual(JSON.parse(text).settings, { carnettoTheme: 'dark', tvSaxKey: 'alto' });
  assert.ok(text.startsWith('{\n  "version": 1,'));
  assert.deepEqual(statuses, ['User data exported: /home/player/out.json']);
  await page.close();
});

test('export that does not happen', async (t) => {
  for (const [name, options, status] of [
    ['cancelled', { save: () => null }, []],
    [
      'write refused',
      {
        save: () => '/ro/x.json',
        commands: {
          tv_write_text_file: () => {
            throw 'write failed: denied';
          },
        },
      },
      ['User data export failed'],
    ],
    [
      'dialog failed',
      {
        save: () => {
          throw new Error('no portal');
        },
      },
      ['User data export failed'],
    ],
  ]) {
    await t.test(name, async () => {
      const { page, win, statuses } = openPage(options);
      assert.equal(await settle(page, win.tvExportUserDataFile()), false);
      assert.deepEqual(statuses, status);
      await page.close();
    });
  }
});

test('import applies the file, writes it as the default document and reloads without a second restore', async () => {
  const imported = {
    version: 1,
    kind: 'tovalune-user-data',
    settings: { carnettoTheme: 'light' },
    recents: [],
    favorites: [],
  };
  const { host, page, win } = openPage({ files: { [IMPORT_PATH]: JSON.stringify(imported) }, open: () => IMPORT_PATH });
  assert.equal(await settle(page, win.tvImportUserDataFile()), true);
  assert.deepEqual(host.dialogs[0].options, {
    title: 'Import Tovalune user data',
    multiple: false,
    filters: [{ name: 'JSON', extensions: ['json'] }],
  });
  assert.equal(page.local.getItem('carnettoTheme'), 'light');
  assert.equal(page.local.getItem('tvSaxKey'), null);
  assert.deepEqual(JSON.parse(host.files.get(USER_DATA_PATH)), imported);
  assert.equal(page.reloads, 1);
  assert.equal(page.session.getItem('__tv_user_data_restored_v1__'), '1');
  await page.close();
});

test('a failed import leaves local storage as it was', async (t) => {
  for (const [name, content, status] of [
    ['empty file', '', ['User data import failed']],
    ['white space only', ' \n', ['User data import failed']],
    ['not JSON', '{"settings":', ['User data import failed']],
    ['JSON that is not an object', '"text"', ['User data import failed']],
    ['null', 'null', ['User data import failed']],
    ['missing file', undefined, ['User data import failed']],
  ]) {
    await t.test(name, async () => {
      const files = content === undefined ? {} : { [IMPORT_PATH]: content };
      const { host, page, win, statuses } = openPage({ files, open: () => IMPORT_PATH });
      assert.equal(await settle(page, win.tvImportUserDataFile()), false);
      assert.deepEqual(page.local.toObject(), BEFORE);
      assert.deepEqual(statuses, status);
      assert.equal(page.reloads, 0);
      assert.equal(host.files.has(USER_DATA_PATH), false);
      await page.close();
    });
  }
  await t.test('cancelled: nothing reported', async () => {
    const { page, win, statuses } = openPage();
    assert.equal(await settle(page, win.tvImportUserDataFile()), false);
    assert.deepEqual(statuses, []);
    await page.close();
  });
});

test('a failed import schedules no save of the snapshot it puts back', async () => {
  const { host, page, win } = openPage({ files: { [IMPORT_PATH]: '[]' }, open: () => IMPORT_PATH });
  page.domContentLoaded();
  await win.__tvInitialRestorePromise;
  await page.clock.advance(3000);
  const before = host.callsOf('tv_user_data_write_default').length;
  await settle(page, win.tvImportUserDataFile());
  await page.clock.advance(3000);
  assert.equal(host.callsOf('tv_user_data_write_default').length, before);
  await page.close();
});

test('the default document path, empty on failure', async () => {
  const { page, win } = openPage();
  assert.equal(await win.tvGetDefaultUserDataPath(), USER_DATA_PATH);
  await page.close();
  const failing = openPage({
    commands: {
      tv_user_data_default_path: () => {
        throw 'app_local_data_dir failed: x';
      },
    },
  });
  assert.equal(await failing.win.tvGetDefaultUserDataPath(), '');
  await failing.page.close();
});

test('names in an imported document: at the bound taken, longer refused with the reason and nothing stored', async (t) => {
  const piece = (name, trackName = '') => ({ source: 'import', name, b64: 'TVRoZA==', hash: 'h1', len: 4, trackName });
  const documentWith = ({ recent = 'Blue', favourite = 'Blue', track = '', group = 'Jazz', shown = 'Blue take' }) => ({
    version: 1,
    kind: 'tovalune-user-data',
    settings: { carnettoTheme: 'light' },
    recents: [piece(recent, track)],
    favorites: [piece(favourite)],
    favoritesMeta: { groups: [{ id: 'g1', name: group }], itemMeta: { h1: { displayName: shown, groupId: 'g1' } } },
  });
  const atBound = '🎷'.repeat(MAX_NAME_LENGTH);
  const over = 'é'.repeat(MAX_NAME_LENGTH + 1);
  for (const [name, names, refusal] of [
    [
      'every name at the bound',
      { recent: atBound, favourite: atBound, track: atBound, group: atBound, shown: atBound },
    ],
    ['a recent piece’s name', { recent: over }, 'the name of a recent piece'],
    [
      'a recent piece’s track name of four million characters',
      { track: 'x'.repeat(4e6) },
      'the track name of a recent piece',
    ],
    ['a favourite’s name', { favourite: over }, 'the name of a favourite'],
    ['a favourites group', { group: over }, 'a favourites group name'],
    ['a favourite’s display name', { shown: over }, 'the display name of a favourite'],
  ]) {
    await t.test(name, async () => {
      const doc = documentWith(names);
      const files = { [IMPORT_PATH]: JSON.stringify(doc) };
      const { host, page, win, statuses } = openPage({ files, open: () => IMPORT_PATH });
      const imported = await settle(page, win.tvImportUserDataFile());
      if (!refusal) {
        assert.equal(imported, true);
        assert.deepEqual(JSON.parse(page.local.getItem('tv_menu_recents_midi_v2_clean'))[0].name, atBound);
        assert.deepEqual(JSON.parse(page.local.getItem('tv_menu_favorites_meta_v1')), doc.favoritesMeta);
      } else {
        assert.equal(imported, false);
        assert.deepEqual(statuses, [`User data import failed: ${refusal} is longer than 500 characters`]);
        assert.deepEqual(page.local.toObject(), BEFORE);
        assert.equal(host.files.has(USER_DATA_PATH), false);
        assert.equal(page.reloads, 0);
      }
      await page.close();
    });
  }
});
