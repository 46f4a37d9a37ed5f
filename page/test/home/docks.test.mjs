// The Recents and Favourites windows beside Home: what they list, search, starring, clearing, groups, renames,
// removal, the click after a drag, and their docking when Home shows.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createPageWindow } from '../support/page_window.mjs';
import { installHome } from '../../src/home/install.js';
import { RECENTS_KEY } from '../../src/home/recents_list.js';
import { FAVORITES_KEY } from '../../src/home/favourites.js';
import { META_KEY } from '../../src/home/favourites_meta.js';
import { wrapPoint } from '../../src/core/surface.js';
import { statusLines } from '../support/status.mjs';
import { SONG_B64, loadsOf, until } from './support/loads.mjs';
import { setConfirmDialog } from '../../src/core/ask.js';
import { QUIET_MS, pollsAwake } from '../../src/core/awake.js';

const BODY =
  '<div id="leftBlankSlot"><div id="dockStack"><div id="ioModal" class="docked"></div></div></div>' +
  '<div id="viewerHome"></div><div id="viewerScales" style="display:none"></div><div id="canvasWrap" style="display:none"></div>' +
  '<span id="midiLoadBtn"></span>';
const rec = (n, extra = {}) => ({
  name: `song ${n}.mid`,
  hash: `h${n}`,
  idbKey: `h${n}`,
  len: 10,
  source: 'import',
  ts: n,
  b64: SONG_B64,
  ...extra,
});

function dockPage(t, { recents = [], favorites = [], meta = null } = {}) {
  const page = createPageWindow({ body: BODY });
  t.after(() => page.close());
  const { win, local } = page;
  local.setItem(RECENTS_KEY, JSON.stringify(recents));
  local.setItem(FAVORITES_KEY, JSON.stringify(favorites));
  if (meta) local.setItem(META_KEY, JSON.stringify(meta));
  const loads = loadsOf(win, () => win.__tvCurrentImportedStableHash);
  const statuses = [];
  const asked = [];
  win.__tvIsShown = (el) => Boolean(el) && el.style.display !== 'none';
  statusLines(win, statuses);
  setConfirmDialog(win, (message, onOk) => asked.push({ message, onOk }));
  win.__dockModalIfNeeded = (el) => {
    win.document.getElementById('dockStack').append(el);
    return true;
  };
  wrapPoint(win, 'showViewerHome', () => {
    win.document.getElementById('viewerHome').style.display = '';
  });
  wrapPoint(win, 'showViewerScales', () => {
    win.document.getElementById('viewerHome').style.display = 'none';
    win.document.getElementById('viewerScales').style.display = '';
  });
  installHome(win);
  page.domContentLoaded();
  const $ = (id) => win.document.getElementById(id);
  const q = (sel) => [...win.document.querySelectorAll(sel)];
  const type = (input, text, key) => {
    input.value = text;
    input.dispatchEvent(new win.Event('input', { bubbles: true }));
    if (key) input.dispatchEvent(new win.KeyboardEvent('keydown', { key, bubbles: true }));
  };
  return { ...page, $, q, loads, statuses, asked, type, meta: () => JSON.parse(local.getItem(META_KEY) ?? 'null') };
}

test('Recents window: valid entries newest first, search, the star of a found row, loading and clearing', async (t) => {
  const recents = [
    rec(1),
    rec(3, { source: 'weird' }),
    rec(2, { kind: 'ai', source: '' }),
    rec(4, { len: 0 }),
    rec(5, { b64: '', idbKey: '' }),
    rec(6, { source: 'scale', name: 'C Major.mid' }),
  ];
  const { win, $, q, loads, asked, statuses, clock, type } = dockPage(t, { recents });
  await clock.advance(300);
  assert.deepEqual(
    q('#dockStack > *')
      .map((e) => e.id)
      .slice(0, 2),
    ['recentTracksDock', 'favoriteTracksDock'],
  );
  assert.equal($('recentTracksDock').style.display, 'block');
  const rows = () => q('#recentTracksDockList .tvRecentRow').map((r) => r.textContent);
  assert.deepEqual(rows(), ['ScaleC Major.mid☆', 'MIDIsong 3.mid☆', 'Gensong 2.mid☆', 'MIDIsong 1.mid☆']);
  type($('recentTracksDockSearch'), 'zzz');
  assert.equal($('recentTracksDockList').textContent, 'No matches.');
  type($('recentTracksDockSearch'), 'SONG 1');
  $('recentTracksDockList').querySelector('.tvFavStar').click();
  assert.deepEqual(
    win.__tvFavoritesV1.getFavorites().map((f) => f.hash),
    ['h1'],
    "the found row's piece is starred",
  );
  assert.equal($('recentTracksDockList').querySelector('.tvFavStar').textContent, '★');
  $('recentTracksDockSearch').dispatchEvent(new win.KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
  assert.equal(rows().length, 4);
  q('#recentTracksDockList .tvRecentRow')[1].click();
  await until(clock, () => loads.length > 0);
  assert.deepEqual(loads, ['h3']);
  statuses.length = 0;
  $('recentTracksDockClearBtn').click();
  assert.equal(asked[0].message, 'Confirmer l’effacement des récents ?');
  assert.equal(rows().length, 4, 'nothing cleared before the answer');
  asked[0].onOk();
  assert.equal($('recentTracksDockList').textContent, 'No recent tracks.');
  assert.deepEqual(statuses, ['Recents effacés.']);
  win.showViewerScales();
  await clock.advance(0);
  assert.equal($('recentTracksDock').style.display, 'none', 'hidden with Home');
  assert.equal($('favoriteTracksDock').style.display, 'none');
});

test('Recents window: a quiet decoration stepping inside Home makes it check nothing; Home leaving still hides it', async (t) => {
  const { win, $, clock } = dockPage(t, { recents: [rec(1)] });
  const frame = win.document.createElement('div'); // as the Home pictures' frame
  frame.className = 'tvQsBgRotWrap';
  frame.setAttribute('data-quiet', '');
  frame.append(win.document.createElement('div'));
  $('viewerHome').append(frame);
  await clock.advance(QUIET_MS);
  await until(clock, () => !pollsAwake(win)); // the page is at rest: its polls have stopped
  assert.equal(pollsAwake(win), false);
  assert.equal($('recentTracksDock').style.display, 'block');
  const computed = win.getComputedStyle;
  let homeChecks = 0;
  win.getComputedStyle = (el, ...rest) => {
    if (el?.id === 'viewerHome') homeChecks += 1;
    return computed.call(win, el, ...rest);
  };
  for (let step = 1; step <= 10; step += 1) {
    frame.firstChild.style.opacity = String(step / 60); // a fade's step
    await clock.advance(16);
  }
  assert.equal(homeChecks, 0, 'no look at Home per step of the fade');
  $('viewerHome').style.display = 'none';
  await clock.advance(0);
  assert.equal($('recentTracksDock').style.display, 'none', 'hidden with Home, at once');
});

test('Recents window: while Home is hidden by its own style (a piece playing), its polls ask no computed style', async (t) => {
  const { win, $, clock } = dockPage(t, { recents: [rec(1)] });
  await clock.advance(0);
  assert.equal($('recentTracksDock').style.display, 'block');
  $('viewerHome').style.display = 'none';
  await clock.advance(0);
  const computed = win.getComputedStyle;
  let viewChecks = 0;
  win.getComputedStyle = (el, ...rest) => {
    if (['viewerHome', 'viewerScales'].includes(el?.id)) viewChecks += 1;
    return computed.call(win, el, ...rest);
  };
  for (let step = 1; step <= 120; step += 1) {
    $('canvasWrap').setAttribute('data-frame', String(step)); // the player's frames keep the page awake
    await clock.advance(16);
  }
  assert.equal(pollsAwake(win), true);
  assert.equal(viewChecks, 0, 'no computed style of the views per poll');
  assert.equal($('recentTracksDock').style.display, 'none');
  win.getComputedStyle = computed;
  win.showViewerHome();
  await clock.advance(0);
  assert.equal($('recentTracksDock').style.display, 'block', 'shown again with Home');
});

const fav = (n, extra = {}) => ({ ...rec(n), ...extra });

test('Favourites window: no favourites hides groups; sections, search, locked toggles, renames and removal', async (t) => {
  const { win, $, q, clock, type, meta, local } = dockPage(t, {
    meta: { groups: [{ id: 'g1', name: 'Jazz' }], itemMeta: {}, groupCollapsed: { g1: 1 } },
  });
  await clock.advance(0);
  assert.equal($('favoriteTracksDockList').textContent, 'No favorites.');
  local.setItem(FAVORITES_KEY, JSON.stringify([fav(1), fav(2), fav(3)]));
  win.__tvFavoritesV1.setItemGroup('h2', 'g1');
  win.__tvFavoritesV1.setItemDisplayName('h2', 'Blue Note');
  win.__tvFavoritesV1.setItemGroup('h3', 'deleted-group');
  const zones = () => q('#favoriteTracksDockList > *').map((z) => `${z.className}:${z.textContent}`);
  assert.deepEqual(
    zones(),
    ['tvFavDropZone:UngroupedMIDIsong 3.mid✎MIDIsong 1.mid✎', 'tvFavGroupWrap:Jazz✎+'],
    'a stale group lists its piece under Ungrouped; the collapsed group hides its rows',
  );
  type($('favoriteTracksDockSearch'), 'note');
  assert.deepEqual(
    zones(),
    ['tvFavGroupWrap:Jazz✎–MIDIBlue Note✎'],
    'a search shows matching groups expanded, no empty Ungrouped',
  );
  q('.tvFavGroupToggle')[0].click();
  assert.deepEqual(meta().groupCollapsed, { g1: 1 }, 'the toggle does nothing while searching');
  type($('favoriteTracksDockSearch'), 'song 2');
  assert.equal(q('.tvFavRow').length, 1, 'the stored name still finds a renamed piece');

  $('favoriteTracksDockAddGroupBtn').click();
  assert.equal($('favoriteTracksDockSearch').value, '', 'Add group empties the search');
  type(q('.tvFavGroupCreateInput')[0], '   ', 'Enter');
  assert.equal(meta().groups.length, 1, 'only spaces: no group');
  assert.equal(q('.tvFavNewGroupBar').length, 0, 'and the bar closes');
  $('favoriteTracksDockAddGroupBtn').click();
  const nameField = q('.tvFavGroupCreateInput')[0];
  assert.equal(win.document.activeElement, nameField, 'the name field takes the keys at once');
  type(nameField, 'Boss');
  await clock.advance(0);
  assert.deepEqual(
    [nameField.selectionStart, nameField.selectionEnd],
    [4, 4],
    'letters typed at once stay unselected, so the next key adds to them',
  );
  type(nameField, 'Bossa', 'Enter');
  assert.deepEqual(
    meta().groups.map((g) => g.name),
    ['Jazz', 'Bossa'],
  );

  const row = q('.tvFavRow[data-fav-hash="h1"]')[0];
  row.querySelector('.tvFavItemMenu').click();
  q('.tvFavCtxItem')[0].click();
  type(q('.tvFavItemNameEdit')[0], ' Warm up ', 'Enter');
  assert.equal(meta().itemMeta.h1.displayName, 'Warm up');
  q('.tvFavRow[data-fav-hash="h2"]')[0]?.querySelector('.tvFavItemMenu')?.click();
  q('.tvFavRow[data-fav-hash="h1"]')[0].querySelector('.tvFavItemMenu').click();
  assert.deepEqual(
    q('.tvFavCtxItem').map((b) => b.textContent),
    ['Rename', 'Remove from favorites'],
    'one action menu at a time',
  );
  q('.tvFavCtxItem')[1].click();
  assert.deepEqual(
    win.__tvFavoritesV1.getFavorites().map((f) => f.hash),
    ['h3', 'h2'],
  );
  assert.equal(meta().itemMeta.h1, undefined, 'its display name goes with it');
});

test('Favourites window: a click right after a drag loads nothing, a later one does; drop on a collapsed header', async (t) => {
  const { win, q, clock, loads, meta } = dockPage(t, {
    favorites: [fav(1)],
    meta: { groups: [{ id: 'g1', name: 'Jazz' }], itemMeta: {}, groupCollapsed: { g1: 1 } },
  });
  await clock.advance(0);
  const row = q('.tvFavRow')[0];
  const head = q('.tvFavGroupHeader')[0];
  win.document.elementFromPoint = () => head;
  row.dispatchEvent(new win.PointerEvent('pointerdown', { button: 0, clientX: 10, clientY: 10, bubbles: true }));
  win.document.dispatchEvent(new win.PointerEvent('pointermove', { clientX: 14, clientY: 15, bubbles: true }));
  assert.ok(q('.tvFavGhost').length === 1 && head.classList.contains('tvFavDropHot'));
  win.document.dispatchEvent(new win.PointerEvent('pointerup', { clientX: 14, clientY: 15, bubbles: true }));
  assert.deepEqual(meta().itemMeta.h1, { groupId: 'g1' });
  assert.deepEqual(meta().groupCollapsed, {}, 'the group it went into is expanded');
  assert.equal(q('.tvFavGhost').length, 0);
  q('.tvFavRow')[0].click();
  assert.deepEqual(loads, [], 'the click that ends a drag does not load');
  await clock.advance(440);
  q('.tvFavRow')[0].click();
  await clock.advance(0);
  assert.deepEqual(loads, [], 'nor does one a moment later');
  await clock.advance(20);
  q('.tvFavRow')[0].click();
  await until(clock, () => loads.length > 0);
  assert.deepEqual(loads, ['h1']);
});
