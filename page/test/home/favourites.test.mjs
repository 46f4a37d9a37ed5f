// The favourites store and its grouping record: the stored form, the limit, ordering, starring and the groups.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createPageWindow } from '../support/page_window.mjs';
import { installHome } from '../../src/home/install.js';
import { FAVORITES_KEY } from '../../src/home/favourites.js';
import { META_KEY } from '../../src/home/favourites_meta.js';
import { setConfirmDialog } from '../../src/core/ask.js';

function favPage(t) {
  const page = createPageWindow({ body: '' });
  t.after(() => page.close());
  const asked = [];
  setConfirmDialog(page.win, (message, onOk) => asked.push({ message, onOk }));
  installHome(page.win);
  const stored = () => JSON.parse(page.local.getItem(FAVORITES_KEY) ?? 'null');
  const meta = () => JSON.parse(page.local.getItem(META_KEY) ?? 'null');
  const events = page.recordEvents('tv:favorites-updated', 'tv:favorites-meta-updated');
  return { ...page, api: page.win.__tvFavoritesV1, stored, meta, events, asked };
}

const piece = (n, extra = {}) => ({
  name: ` piece ${n}.mid `,
  hash: `fnv32:${String(n).padStart(8, '0')}:len:${n}`,
  len: n,
  idbKey: `fnv32:${String(n).padStart(8, '0')}:len:${n}`,
  b64: '',
  source: 'IMPORT',
  relPath: 'x/y.mid',
  extra: 1,
  ...extra,
});

test('a stored favourite: its fields in order, normalised; invalid items are refused', (t) => {
  const { api, stored } = favPage(t);
  const before = Date.now();
  assert.equal(
    api.addFavoriteFromItem(piece(3, { kind: 'scale', source: '', trackIdx: 2.5, trackName: 7, ts: 5 })),
    true,
  );
  const ts = stored()[0].ts;
  assert.ok(ts >= before && ts <= Date.now(), 'starred now');
  assert.deepEqual(
    Object.entries(stored()[0]),
    Object.entries({
      name: 'piece 3.mid',
      hash: piece(3).hash,
      len: 3,
      b64: '',
      idbKey: piece(3).hash,
      source: 'scale',
      kind: 'scale',
      ts,
      trackIdx: null,
      trackName: '7',
    }),
  );
  for (const bad of [{ len: 0 }, { hash: ' ' }, { name: '' }, { b64: '', idbKey: '' }]) {
    assert.equal(api.addFavoriteFromItem(piece(5, bad)), false, JSON.stringify(bad));
  }
  assert.equal(
    api.addFavoriteFromItem(piece(6, { idbKey: undefined, idb: 'k6' })),
    true,
    'the key is also read as idb',
  );
  assert.equal(stored()[0].idbKey, 'k6');
});

test('the 61st favourite drops the oldest; re-starring moves a piece to the front with its new fields', (t) => {
  const { api, stored, events } = favPage(t);
  for (let n = 1; n <= 61; n += 1) api.addFavoriteFromItem(piece(n));
  assert.equal(stored().length, 60);
  assert.equal(api.getFavorites()[59].len, 2, 'piece 1, the oldest, is gone');
  api.addFavoriteFromItem(piece(30, { trackIdx: 4 }));
  assert.deepEqual([api.getFavorites()[0].len, api.getFavorites()[0].trackIdx, stored().length], [30, 4, 60]);
  assert.equal(events.filter((e) => e.name === 'tv:favorites-updated').length, 62);
});

test('reading: newest ts first, a missing ts reads as now, unreadable text as none; toggling and removal', (t) => {
  const { api, local, events } = favPage(t);
  local.setItem(
    FAVORITES_KEY,
    JSON.stringify([piece(1, { ts: 100 }), piece(2), { junk: true }, piece(3, { ts: 300 })]),
  );
  assert.deepEqual(
    api.getFavorites().map((f) => f.len),
    [2, 3, 1],
  );
  assert.equal(api.isFavHash(piece(3).hash), true);
  assert.equal(api.isFavHash(''), false);
  assert.equal(api.toggleFavoriteFromItem(piece(3)), true);
  assert.equal(api.isFavHash(piece(3).hash), false);
  assert.equal(api.toggleFavoriteFromItem(piece(3)), true);
  assert.equal(api.getFavorites()[0].len, 3, 'starred again: first');
  assert.equal(api.toggleFavoriteFromItem({ name: 'x' }), false, 'no hash');
  const before = events.length;
  assert.equal(api.removeFavoriteByHash('fnv32:nothere'), true, 'removing an unknown piece still writes');
  assert.equal(events.length, before + 1);
  local.setItem(FAVORITES_KEY, '{oops');
  assert.deepEqual(api.getFavorites(), []);
});

test('groups: ids, renames, display names, collapse, pruning, and delete only after the question', (t) => {
  const { win, api, meta, local, asked } = favPage(t);
  local.setItem(
    META_KEY,
    JSON.stringify({
      version: 7,
      groups: [
        { id: ' g1 ', name: ' Jazz ' },
        { id: 'g1', name: 'Dup' },
        { id: '', name: 'x' },
      ],
      extra: true,
    }),
  );
  assert.deepEqual(api.getMeta(), {
    version: 1,
    groups: [{ id: 'g1', name: 'Jazz' }],
    itemMeta: {},
    groupCollapsed: {},
  });
  assert.equal(api._applyGroupCreate('   '), false);
  assert.equal(api._applyGroupCreate(' Bossa '), true);
  const bossa = meta().groups[1];
  assert.match(bossa.id, /^g_[0-9a-f-]{36}$/);
  assert.deepEqual(Object.keys(meta()), ['version', 'groups', 'itemMeta', 'groupCollapsed']);
  assert.equal(meta().groups.length, 2, 'the duplicate id is gone after the write');
  assert.equal(api._applyGroupRename('nope', 'X'), false);
  assert.equal(api._applyGroupRename(bossa.id, ' Bossa Nova '), true);

  api.setItemGroup('h1', bossa.id);
  api.setItemDisplayName('h1', ' Blue ');
  api.setItemDisplayName('h2', 'Only name');
  api.setItemDisplayName('h2', '  ');
  assert.deepEqual(meta().itemMeta, { h1: { groupId: bossa.id, displayName: 'Blue' } }, 'an emptied entry is removed');
  api.toggleGroupCollapsed(bossa.id);
  assert.deepEqual(meta().groupCollapsed, { [bossa.id]: 1 });
  api.ensureGroupExpanded(bossa.id);
  assert.deepEqual(meta().groupCollapsed, {});

  api.toggleGroupCollapsed(bossa.id);
  api.deleteGroup(bossa.id);
  assert.equal(asked.length, 1);
  assert.equal(asked[0].message, 'Delete group "Bossa Nova"? Items will be moved to Ungrouped.');
  assert.equal(meta().groups.length, 2, 'nothing until the player agrees');
  asked[0].onOk();
  assert.deepEqual(
    meta().groups.map((g) => g.name),
    ['Jazz'],
  );
  assert.deepEqual(meta().groupCollapsed, {});
  assert.deepEqual(meta().itemMeta.h1, { groupId: '', displayName: 'Blue' }, 'its pieces keep their names');
  api.deleteGroup('unknown');
  assert.equal(asked.length, 1, 'no question for a group that does not exist');

  const pruned = api.cleanupMeta(api.getMeta(), [{ hash: 'h9' }]);
  assert.deepEqual(pruned.itemMeta, {});
  assert.deepEqual(meta().itemMeta, {});
  assert.equal(typeof win.__tvFavoritesV1.saveFavorites, 'function');
});
