import { test } from 'node:test';
import assert from 'node:assert/strict';

import {
  applyUserDataDocument,
  buildUserDataDocument,
  documentText,
  portableEntry,
} from '../../src/boot/user_data/document.js';
import { createFakeHost, DATA_DIR } from '../support/host.mjs';
import { createPageWindow } from '../support/page_window.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { MAX_NAME_LENGTH } from '../../src/core/name_bound.js';

const RECENTS = 'tv_menu_recents_midi_v2_clean';
const FAVORITES = 'tv_menu_favorites_midi_v1';

async function built(local, host = createFakeHost()) {
  const page = createPageWindow({ host, local: new MemoryStorage(local) });
  const doc = await buildUserDataDocument(page.win);
  await page.close();
  return doc;
}

test('the document text: field order, two-space indent, settings in storage order without the excluded keys', async () => {
  const doc = await built({
    carnettoTheme: 'light',
    [RECENTS]: JSON.stringify([
      {
        name: 'Blue',
        b64: 'TVRoZA==',
        hash: 'fnv32:0badcafe:len:4',
        len: 4,
        ts: 9,
        kind: 'import',
        relPath: 'x/y.mid',
      },
    ]),
    tvSaxKey: 'tenor',
    tv_menu_favorites_meta_v1: '{"groups":[]}',
    tv_ai_learn_v1: '{"version":1}',
    __tv_settings_restored__: '1',
    __tv_settings_reload_pending__: '1',
    __tv_user_data_restored_v1__: '1',
    carnettoLang: 'fr',
  });
  assert.match(doc.saved_at_utc, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  const text = documentText({ ...doc, saved_at_utc: 'T' });
  assert.equal(
    text,
    `{
  "version": 1,
  "kind": "tovalune-user-data",
  "saved_at_utc": "T",
  "settings": {
    "carnettoTheme": "light",
    "tvSaxKey": "tenor",
    "carnettoLang": "fr"
  },
  "recents": [
    {
      "source": "import",
      "name": "Blue",
      "b64": "TVRoZA==",
      "idbKey": "fnv32:0badcafe:len:4",
      "hash": "fnv32:0badcafe:len:4",
      "len": 4,
      "trackIdx": null,
      "trackName": "",
      "ts": 9
    }
  ],
  "favorites": [],
  "favoritesMeta": {
    "groups": []
  },
  "aiLearning": {
    "version": 1
  }
}`,
  );
});

test('portable entries', async (t) => {
  const cache = { [`${DATA_DIR}/tovalune-cache/k1.mid`]: new Uint8Array([77, 84]) };
  for (const [name, entry, expected] of [
    ['not an object', 'x', null],
    ['no name', { b64: 'AA==', idbKey: 'k' }, null],
    ['neither bytes nor key', { name: 'n', len: 3 }, null],
    [
      'source falls back to kind, then import',
      { name: 'n', kind: 'ai', b64: 'AA==' },
      { source: 'ai', name: 'n', b64: 'AA==', idbKey: '', hash: '', len: 0, trackIdx: null, trackName: '', ts: 0 },
    ],
    [
      'bytes read from the cache by idbKey',
      { name: 'n', source: 'demo', idbKey: 'k1', trackIdx: 2, len: '2' },
      { source: 'demo', name: 'n', b64: 'TVQ=', idbKey: 'k1', hash: 'k1', len: 2, trackIdx: 2, trackName: '', ts: 0 },
    ],
    [
      'only a hash: idbKey from it, no cache read',
      { name: 'n', hash: 'k1' },
      { source: 'import', name: 'n', b64: '', idbKey: 'k1', hash: 'k1', len: 0, trackIdx: null, trackName: '', ts: 0 },
    ],
    [
      'a missing cache file leaves b64 empty',
      { name: 'n', idbKey: 'gone' },
      {
        source: 'import',
        name: 'n',
        b64: '',
        idbKey: 'gone',
        hash: 'gone',
        len: 0,
        trackIdx: null,
        trackName: '',
        ts: 0,
      },
    ],
    [
      'numbers that are not numbers',
      { name: 'n', b64: 'AA==', len: 'many', ts: true, trackIdx: 'x' },
      { source: 'import', name: 'n', b64: 'AA==', idbKey: '', hash: '', len: 0, trackIdx: null, trackName: '', ts: 0 },
    ],
  ]) {
    await t.test(name, async () => {
      const host = createFakeHost({ files: cache });
      const page = createPageWindow({ host });
      assert.deepEqual(await portableEntry(page.win, entry), expected);
      const reads = host.callsOf('tv_midi_cache_read_b64').map((c) => c.args.key);
      assert.deepEqual(reads, name.startsWith('bytes read') ? ['k1'] : name.startsWith('a missing') ? ['gone'] : []);
      await page.close();
    });
  }
});

test('lists: at most 12 recents, every favourite, broken lists count as empty', async () => {
  const entry = (i) => ({ name: `piece ${i}`, b64: 'AA==' });
  const doc = await built({
    [RECENTS]: JSON.stringify(Array.from({ length: 20 }, (_, i) => entry(i))),
    [FAVORITES]: JSON.stringify(Array.from({ length: 15 }, (_, i) => entry(i))),
  });
  assert.equal(doc.recents.length, 12);
  assert.equal(doc.recents[11].name, 'piece 11');
  assert.equal(doc.favorites.length, 15);
  for (const broken of ['{"a":1}', 'not json', '']) {
    const other = await built({ [RECENTS]: broken, tv_menu_favorites_meta_v1: broken, tv_ai_learn_v1: broken });
    assert.deepEqual(
      [other.recents, other.favoritesMeta, other.aiLearning],
      [[], broken === '{"a":1}' ? { a: 1 } : {}, broken === '{"a":1}' ? { a: 1 } : null],
    );
  }
});

async function applied(doc, { local = {}, refuse } = {}) {
  const host = createFakeHost();
  const page = createPageWindow({ host, local: new MemoryStorage(local, { refuse }) });
  await applyUserDataDocument(page.win, doc);
  const result = { storage: page.local.toObject(), session: page.session.toObject(), host };
  await page.close();
  return result;
}

test('applying a document replaces local storage', async (t) => {
  const recents = [{ name: 'r', idbKey: 'k', b64: 'AA==' }];
  for (const [name, doc, expected] of [
    [
      'settings as strings, lists as the document gives them but for the bytes, which are in the MIDI cache',
      { settings: { a: 'x', n: 3, b: true }, recents, favorites: [], favoritesMeta: { g: 1 }, aiLearning: { v: 1 } },
      {
        a: 'x',
        n: '3',
        b: 'true',
        [RECENTS]: JSON.stringify([{ ...recents[0], b64: '' }]),
        [FAVORITES]: '[]',
        tv_menu_favorites_meta_v1: '{"g":1}',
        tv_ai_learn_v1: '{"v":1}',
      },
    ],
    [
      'a setting that is a list or an object (a hand-made file) is stored as its JSON',
      { settings: { o: { toString: 1 }, l: [1, 2], z: null } },
      {
        o: '{"toString":1}',
        l: '[1,2]',
        z: 'null',
        [RECENTS]: '[]',
        [FAVORITES]: '[]',
        tv_menu_favorites_meta_v1: '{}',
      },
    ],
    [
      'the document list wins over the same key in settings',
      { settings: { [RECENTS]: '["stale"]' }, recents: [] },
      { [RECENTS]: '[]', [FAVORITES]: '[]', tv_menu_favorites_meta_v1: '{}' },
    ],
    [
      'no aiLearning leaves the key absent',
      { settings: {}, aiLearning: null },
      { [RECENTS]: '[]', [FAVORITES]: '[]', tv_menu_favorites_meta_v1: '{}' },
    ],
    [
      'aiLearning carried in settings stays',
      { settings: { tv_ai_learn_v1: '{"s":1}' } },
      { tv_ai_learn_v1: '{"s":1}', [RECENTS]: '[]', [FAVORITES]: '[]', tv_menu_favorites_meta_v1: '{}' },
    ],
    [
      'another version and kind are applied all the same',
      { version: 7, kind: 'other', settings: { k: 'v' }, recents: 'x', favoritesMeta: [] },
      { k: 'v', [RECENTS]: '[]', [FAVORITES]: '[]', tv_menu_favorites_meta_v1: '{}' },
    ],
  ]) {
    await t.test(name, async () => {
      const { storage, session } = await applied(doc, { local: { old: 'gone' } });
      assert.deepEqual(storage, expected);
      assert.deepEqual(session, { __tv_user_data_restored_v1__: '1' });
    });
  }
});

test('a document that is not an object is refused before anything changes', async (t) => {
  for (const [name, doc] of [
    ['null', null],
    ['array', []],
    ['text', 'x'],
    ['number', 3],
  ]) {
    await t.test(name, async () => {
      const page = createPageWindow({ host: createFakeHost(), local: new MemoryStorage({ keep: '1' }) });
      await assert.rejects(applyUserDataDocument(page.win, doc), /Invalid Tovalune user data file/);
      assert.deepEqual(page.local.toObject(), { keep: '1' });
      await page.close();
    });
  }
});

test('a refused storage write skips that key only', async () => {
  const { storage } = await applied({ settings: { a: '1', huge: 'x', b: '2' } }, { refuse: (key) => key === 'huge' });
  assert.deepEqual(Object.keys(storage), ['a', 'b', RECENTS, FAVORITES, 'tv_menu_favorites_meta_v1']);
});

test('the MIDI cache is refilled from recents then favourites, one at a time; bytes it refuses stay in the list', async () => {
  const host = createFakeHost({
    commands: {
      tv_midi_cache_put_b64: ({ key }) => {
        if (key === 'bad') throw 'base64 decode failed: x';
        return key;
      },
    },
  });
  const page = createPageWindow({ host });
  await applyUserDataDocument(page.win, {
    recents: [
      { name: 'a', idbKey: 'r1', b64: 'AA==' },
      { name: 'b', idbKey: 'bad', b64: '??' },
      { name: 'c', idbKey: 'nob64' },
      // A key that is no text, not even convertible to one, names no cache entry: the entry keeps its bytes.
      { name: 'e', idbKey: { toString: [] }, b64: 'Ag==' },
    ],
    favorites: [{ name: 'd', idbKey: 'f1', b64: 'AQ==' }],
  });
  assert.deepEqual(
    host.callsOf('tv_midi_cache_put_b64').map((c) => c.args),
    [
      { key: 'r1', b64: 'AA==' },
      { key: 'bad', b64: '??' },
      { key: 'f1', b64: 'AQ==' },
    ],
  );
  const storedBytes = (key) => JSON.parse(page.local.getItem(key)).map((e) => e.b64 ?? null);
  assert.deepEqual(storedBytes(RECENTS), ['', '??', null, 'Ag==']);
  assert.deepEqual(storedBytes(FAVORITES), ['']);
  await page.close();
});

test('names the page stored past the bound are cut in its document, so that the document reads back', async () => {
  const long = 'é'.repeat(4 * MAX_NAME_LENGTH);
  const entry = { name: long, b64: 'TVRoZA==', hash: 'h1', len: 4, trackName: long };
  const doc = await built({
    [RECENTS]: JSON.stringify([entry]),
    [FAVORITES]: JSON.stringify([entry]),
    tv_menu_favorites_meta_v1: JSON.stringify({
      groups: [{ id: 'g1', name: long }],
      itemMeta: { h1: { displayName: long, groupId: 'g1' } },
    }),
  });
  const cut = 'é'.repeat(MAX_NAME_LENGTH);
  const { recents, favorites, favoritesMeta } = doc;
  assert.deepEqual(
    [recents[0].name, recents[0].trackName, favorites[0].name, favorites[0].trackName],
    [cut, cut, cut, cut],
  );
  assert.deepEqual(favoritesMeta, {
    groups: [{ id: 'g1', name: cut }],
    itemMeta: { h1: { displayName: cut, groupId: 'g1' } },
  });
  const page = createPageWindow({ host: createFakeHost() });
  await applyUserDataDocument(page.win, JSON.parse(documentText(doc)));
  assert.equal(JSON.parse(page.local.getItem(RECENTS))[0].name, cut);
  await page.close();
});
