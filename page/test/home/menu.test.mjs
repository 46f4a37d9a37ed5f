// The main menu: the submenus' placement, their rows and empty states, and the choices of a recent or favourite.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { placeSub } from '../../src/home/menu_place.js';
import { favouriteRows, recentRows } from '../../src/home/menu_lists.js';
import { installHome } from '../../src/home/install.js';
import { RECENTS_KEY } from '../../src/home/recents_list.js';
import { FAVORITES_KEY } from '../../src/home/favourites.js';
import { META_KEY } from '../../src/home/favourites_meta.js';
import { createPageWindow } from '../support/page_window.mjs';
import { statusLines } from '../support/status.mjs';
import { SONG_B64, loadsOf, until } from './support/loads.mjs';
import { setConfirmDialog } from '../../src/core/ask.js';

test('submenu placement: beside the item, flipped left near the right edge, pulled up near the bottom', () => {
  const item = { left: 100, right: 320, top: 200 };
  const cases = [
    ['room on the right', item, 300, 200, 1600, 900, { left: 318, top: 199 }],
    [
      'near the right edge: to the left',
      { left: 1300, right: 1500, top: 200 },
      300,
      200,
      1600,
      900,
      { left: 1002, top: 199 },
    ],
    ['near the bottom: pulled up 8 px inside', { ...item, top: 800 }, 300, 200, 1600, 900, { left: 318, top: 692 }],
    ['taller than the window: top at 8', { ...item, top: 800 }, 300, 1200, 1600, 900, { left: 318, top: 8 }],
    ['unmeasured: 280 x 180 assumed', { left: 1200, right: 1400, top: 10 }, 0, 0, 1600, 900, { left: 922, top: 9 }],
    ['narrower than 220: 220', { left: 1300, right: 1390, top: 0 }, 100, 50, 1600, 900, { left: 1082, top: 8 }],
  ];
  for (const [name, it, w, h, vw, vh, want] of cases) assert.deepEqual(placeSub(it, w, h, vw, vh), want, name);
});

function doc(t) {
  const page = createPageWindow({ body: '' });
  t.after(() => page.close());
  return page.win.document;
}
const texts = (nodes) => nodes.map((n) => n.textContent);
const fav = (hash, name, b64 = '') => ({ hash, name, len: 3, idbKey: hash, b64, source: 'import', ts: 1 });

test('submenu rows: empty states, groups in order with counts, "(empty)", slashes and stale groups', (t) => {
  const d = doc(t);
  assert.deepEqual(texts(recentRows(d, [])), ['No recent MIDI']);
  assert.deepEqual(texts(favouriteRows(d, [], { groups: [] })), ['No favorites']);
  const groups = [
    { id: 'g1', name: 'Jazz' },
    { id: 'g2', name: 'Empty' },
    { id: '', name: 'nameless' },
  ];
  assert.deepEqual(
    texts(favouriteRows(d, [], { groups, itemMeta: {}, groupCollapsed: {} })),
    ['▾Jazz0', '(empty)', '▾Empty0', '(empty)'],
    'groups without favourites: each open group says (empty), no heading',
  );
  assert.deepEqual(texts(favouriteRows(d, [], { groups: [{ id: '', name: 'x' }] })), ['No favorites']);
  const rows = favouriteRows(d, [fav('a', 'A'), fav('b', 'B'), fav('c', 'C'), fav('d', 'D')], {
    groups,
    groupCollapsed: { g2: 1 },
    itemMeta: { a: { groupId: 'g1', displayName: 'Folder/Sub/Alpha' }, b: { groupId: 'gone' }, c: { groupId: 'g2' } },
  });
  assert.deepEqual(texts(rows), ['Favorites', 'B', 'D', '▾Jazz1', 'Alpha', '▸Empty1']);
  const alpha = rows.find((r) => r.textContent === 'Alpha');
  assert.equal(alpha.style.paddingLeft, '40px', 'indented in its group and moved right for the cut path');
  assert.equal(rows[3].getAttribute('data-collapsed'), '0');
  assert.equal(rows[5].getAttribute('data-collapsed'), '1');
});

const MENU =
  '<button id="quickStartMenuBtn"><span class="qsLabel">x</span></button><div id="quickStartDropdown" style="display:block"></div>' +
  '<textarea id="noteSequence"></textarea><button id="homeImportMidiBtn"></button>';

function menuPage(t) {
  const page = createPageWindow({ body: MENU });
  t.after(() => page.close());
  const { win, local } = page;
  const loads = loadsOf(win, () => win.loadedMidiName);
  const statuses = [];
  const asked = [];
  statusLines(win, statuses);
  setConfirmDialog(win, (message, onOk) => asked.push({ message, onOk }));
  local.setItem(
    RECENTS_KEY,
    JSON.stringify([{ name: 'one.mid', hash: 'h1', idbKey: 'h1', len: 4, source: 'import', b64: SONG_B64 }]),
  );
  local.setItem(FAVORITES_KEY, JSON.stringify([fav('f1', 'fav.mid', SONG_B64)]));
  installHome(win);
  page.domContentLoaded();
  const $ = (id) => win.document.getElementById(id);
  return { ...page, $, loads, statuses, asked };
}

test('the menu: its items, a recent loaded once on a double click, a favourite asks while notes are in memory', async (t) => {
  const { win, $, loads, asked, clock, local } = menuPage(t);
  assert.equal($('quickStartMenuBtn').textContent, 'Menu ▾');
  assert.deepEqual(
    [...$('quickStartDropdown').querySelectorAll('[data-tv-menu-item]')].map((b) => b.id),
    [
      'tvMenuOpen',
      'tvMenuRecents',
      'tvMenuFavorites',
      'tvMenuSave',
      'tvMenuExport',
      'tvMenuSettings',
      'tvMenuTools',
      'tvMenuHelp',
    ],
  );
  assert.equal($('tvMenuRecentsSub').parentElement, win.document.body);
  $('tvMenuRecents').click();
  assert.equal($('tvMenuRecentsSub').style.display, 'block');
  const row = $('tvMenuRecentsSub').querySelector('.tvRecentMidiItem');
  row.click();
  row.click();
  await until(clock, () => loads.length > 0);
  assert.deepEqual(loads, ['one.mid'], 'a double click loads once');
  assert.equal($('quickStartDropdown').style.display, 'none');
  assert.equal($('tvMenuRecentsSub').style.display, 'none', 'no submenu stays open');

  $('noteSequence').value = 'C4 D4';
  $('tvMenuFavorites').click();
  $('tvMenuFavoritesSub').querySelector('.tvMenuFavoriteItem').click();
  assert.equal(asked.length, 1);
  assert.equal(asked[0].message, 'Confirmer l’effacement de l’enchaînement ?');
  assert.deepEqual(loads, ['one.mid'], 'nothing before the answer');
  asked[0].onOk();
  await until(clock, () => loads.length > 1);
  assert.deepEqual(loads, ['one.mid', 'fav.mid']);

  local.setItem(
    META_KEY,
    JSON.stringify({ groups: [{ id: 'g', name: 'G' }], itemMeta: { f1: { groupId: 'g' } }, groupCollapsed: {} }),
  );
  win.dispatchEvent(new win.Event('tv:favorites-meta-updated'));
  $('tvMenuFavoritesSub').querySelector('.tvMenuFavoriteGroup').click();
  assert.deepEqual(JSON.parse(local.getItem(META_KEY)).groupCollapsed, { g: 1 });
  assert.equal(
    $('tvMenuFavoritesSub').querySelector('.tvMenuFavoriteItem'),
    null,
    'the collapsed group hides its rows',
  );
});
