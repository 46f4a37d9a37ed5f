// The Favourites window: the starred pieces while Home is shown, in an Ungrouped section and the player's groups;
// search, loading, renaming in place, groups created, collapsed and deleted, pieces moved by dragging, removal.
import { byId } from '../core/dom.js';
import { FAVORITES_EVENT, getFavorites, removeFavoriteByHash } from './favourites.js';
import {
  cleanupMeta,
  createGroup,
  deleteGroup,
  ensureGroupExpanded,
  getMeta,
  META_EVENT,
  removeItemMeta,
  renameGroup,
  setItemDisplayName,
  setItemGroup,
  toggleGroupCollapsed,
} from './favourites_meta.js';
import {
  attachHeaderDrag,
  bindSearch,
  createDockWindow,
  loadFromDock,
  dockExpanded,
  emptyLine,
  followHome,
  hideDockWindow,
  kindBadge,
  scrollZoneTop,
  searchText,
  showWindowOnHome,
  zonePoint,
} from './dock_window.js';
import { buttonAnchor, closeActionMenu, openActionMenu } from './favs_actions.js';
import { armPointerDrag, bindDropTargets } from './favs_drag.js';
import { inlineInput } from './favs_edit.js';
import { dockModalIfNeeded } from '../frame/dock.js';

const CLICK_AFTER_DRAG_MS = 450;
const FOLDER_PLUS =
  '<svg viewBox="0 0 16 16" width="14" height="14" fill="none" stroke="currentColor" stroke-width="1.4" aria-hidden="true">' +
  '<path d="M1.5 4.5v8h13v-7H8L6.5 3.5h-5z"/><path d="M8 7.5v4M6 9.5h4"/></svg>';

/** The sections of the favourites for a search text: ungrouped rows and every shown group with its rows. */
export function favSections(favorites, meta, q) {
  const groupIds = new Set(meta.groups.map((g) => g.id));
  const pieces = favorites.map((fav) => {
    const im = meta.itemMeta[fav.hash];
    const displayName = String(im?.displayName ?? '').trim();
    const gid = String(im?.groupId ?? '').trim();
    return { fav, shown: displayName || fav.name, section: groupIds.has(gid) ? gid : '' };
  });
  const match = (p) => !q || p.shown.toLowerCase().includes(q) || p.fav.name.toLowerCase().includes(q);
  const hits = pieces.filter(match);
  const groups = meta.groups
    .map((g) => ({
      ...g,
      pieces: hits.filter((p) => p.section === g.id),
      collapsed: !q && Boolean(meta.groupCollapsed[g.id]),
    }))
    .filter((g) => !q || g.pieces.length);
  return { ungrouped: hits.filter((p) => p.section === ''), groups, any: hits.length > 0 };
}

function el(doc, tag, cls, textContent) {
  const e = doc.createElement(tag);
  if (cls) e.className = cls;
  if (textContent !== undefined) e.textContent = textContent;
  return e;
}

export function createFavsDock(win) {
  const doc = win.document;
  const addBtn = el(doc, 'button', 'dockWinBtn');
  addBtn.type = 'button';
  addBtn.id = 'favoriteTracksDockAddGroupBtn';
  addBtn.title = 'Add group';
  addBtn.setAttribute('aria-label', 'Add group');
  addBtn.innerHTML = FOLDER_PLUS;
  const parts = createDockWindow(win, { id: 'favoriteTracksDock', title: 'Favorites', extraButtons: [addBtn] });
  const ui = { parts, edit: { kind: null, id: '', text: null }, map: new Map(), dragEndedAt: -Infinity, addBtn };
  return ui;
}

function startEdit(win, ui, kind, id) {
  ui.edit = { kind, id, text: null };
  renderFavsDock(win, ui);
}

function endEdit(win, ui) {
  ui.edit = { kind: null, id: '', text: null };
  renderFavsDock(win, ui);
}

function applyEdit(win, ui, value) {
  const { kind, id } = ui.edit;
  ui.edit = { kind: null, id: '', text: null };
  const t = value.trim();
  if (kind === 'newgroup' && t) createGroup(win, t);
  if (kind === 'group' && t) renameGroup(win, id, t);
  if (kind === 'item' && ui.map.has(id)) setItemDisplayName(win, id, t);
  renderFavsDock(win, ui);
}

function editor(win, ui, cls, placeholder, initial) {
  return inlineInput(win, {
    cls,
    placeholder,
    value: ui.edit.text ?? initial,
    onInput: (v) => {
      ui.edit.text = v;
    },
    onApply: (v) => applyEdit(win, ui, v),
    onCancel: () => endEdit(win, ui),
    stillEditing: () => ui.edit.kind !== null,
  });
}

const loadFav = (win, entry) =>
  loadFromDock(win, entry, { failed: 'Favorite error: ', label: 'loading from the Favourites window' });

function moveTo(win, ui, hash, groupId) {
  if (!ui.map.has(hash)) return;
  setItemGroup(win, hash, groupId);
  ensureGroupExpanded(win, groupId);
  renderFavsDock(win, ui);
}

function pieceActions(win, ui, hash) {
  return [
    { label: 'Rename', run: () => startEdit(win, ui, 'item', hash) },
    {
      label: 'Remove from favorites',
      danger: true,
      run: () => {
        removeFavoriteByHash(win, hash);
        removeItemMeta(win, hash);
        renderFavsDock(win, ui);
      },
    },
  ];
}

function groupActions(win, ui, group) {
  return [
    {
      label: 'Rename',
      run: () => {
        if (getMeta(win).groups.some((g) => g.id === group.id)) startEdit(win, ui, 'group', group.id);
      },
    },
    { label: 'Delete group', danger: true, run: () => deleteGroup(win, group.id) },
  ];
}

function pieceRow(win, ui, p) {
  const doc = win.document;
  const editing = ui.edit.kind === 'item' && ui.edit.id === p.fav.hash;
  const row = el(doc, editing ? 'div' : 'button', 'tvFavRow');
  if (!editing) row.type = 'button';
  row.setAttribute('data-fav-hash', p.fav.hash);
  const name = editing ? editor(win, ui, 'tvFavItemNameEdit', '', p.shown) : el(doc, 'span', 'tvRowName', p.shown);
  if (!editing) name.title = p.shown;
  const actions = el(doc, 'span', 'tvFavItemMenu', '✎');
  actions.title = 'Actions';
  actions.setAttribute('role', 'button');
  row.append(kindBadge(doc, p.fav.source), name, actions);
  actions.addEventListener('click', (ev) => {
    ev.preventDefault();
    ev.stopPropagation();
    openActionMenu(win, buttonAnchor(actions), pieceActions(win, ui, p.fav.hash));
  });
  if (editing) return row;
  row.addEventListener('click', (ev) => {
    ev.preventDefault();
    ev.stopPropagation();
    if (win.performance.now() - ui.dragEndedAt < CLICK_AFTER_DRAG_MS) return;
    const entry = ui.map.get(p.fav.hash);
    if (entry) loadFav(win, entry);
  });
  row.addEventListener('contextmenu', (ev) => {
    ev.preventDefault();
    openActionMenu(win, { x: ev.clientX, y: ev.clientY }, pieceActions(win, ui, p.fav.hash));
  });
  row.addEventListener('pointerdown', (ev) => {
    if (ev.button !== 0 || ev.target.closest('.tvFavItemMenu')) return;
    armPointerDrag(win, ev, row, {
      move: (hash, gid) => moveTo(win, ui, hash, gid),
      ended: () => {
        ui.dragEndedAt = win.performance.now();
      },
    });
  });
  return row;
}

function dropList(win, ui, groupId, pieces) {
  const doc = win.document;
  const list = el(doc, 'div', 'tvFavDropList');
  list.setAttribute('data-drop-group', groupId);
  if (pieces.length) list.append(...pieces.map((p) => pieceRow(win, ui, p)));
  else list.append(el(doc, 'div', 'tvFavEmptyList', '(empty)'));
  return list;
}

function dropZone(win, ui, groupId, pieces, label) {
  const zone = el(win.document, 'div', 'tvFavDropZone');
  zone.setAttribute('data-drop-group', groupId);
  if (label) zone.append(el(win.document, 'div', 'tvFavZoneLabel', label));
  zone.append(dropList(win, ui, groupId, pieces));
  return zone;
}

function groupBlock(win, ui, g, searching) {
  const doc = win.document;
  const block = el(doc, 'div', 'tvFavGroupWrap');
  block.setAttribute('data-group-id', g.id);
  block.setAttribute('data-collapsed', g.collapsed ? '1' : '0');
  const head = el(doc, 'div', 'tvFavGroupHeader tvFavDropZone');
  for (const [k, v] of [
    ['data-group-id', g.id],
    ['data-drop-group', g.id],
    ['data-collapsed', g.collapsed ? '1' : '0'],
  ]) {
    head.setAttribute(k, v);
  }
  head.title = `${g.collapsed ? 'Collapsed. ' : ''}Drop a favorite here to move it into this group.`;
  const renaming = ui.edit.kind === 'group' && ui.edit.id === g.id;
  const name = renaming ? editor(win, ui, 'tvFavGroupNameEdit', '', g.name) : el(doc, 'span', 'tvFavGroupName', g.name);
  if (!renaming) name.title = g.name;
  const menuBtn = el(doc, 'button', 'tvFavGroupMenu', '✎');
  menuBtn.type = 'button';
  menuBtn.title = 'Actions';
  menuBtn.addEventListener('click', (ev) => {
    ev.stopPropagation();
    openActionMenu(win, buttonAnchor(menuBtn), groupActions(win, ui, g));
  });
  const toggle = el(doc, 'button', 'dockWinBtn tvFavGroupToggle', g.collapsed ? '+' : '–');
  toggle.type = 'button';
  toggle.title = g.collapsed ? 'Expand group' : 'Collapse group';
  toggle.setAttribute('aria-label', toggle.title);
  if (searching) toggle.classList.add('is-locked');
  toggle.addEventListener('click', (ev) => {
    ev.stopPropagation();
    if (!searchText(ui.parts)) toggleGroupCollapsed(win, g.id);
  });
  head.append(name, menuBtn, toggle);
  block.append(head);
  if (!g.collapsed) block.append(dropZone(win, ui, g.id, g.pieces, ''));
  return block;
}

function newGroupBar(win, ui) {
  const bar = el(win.document, 'div', 'tvFavNewGroupBar');
  bar.append(
    el(win.document, 'span', 'tvFavPill', 'Group'),
    editor(win, ui, 'tvFavGroupCreateInput', 'New group name', ''),
  );
  return bar;
}

export function renderFavsDock(win, ui) {
  const { list } = ui.parts;
  closeActionMenu(win);
  const q = searchText(ui.parts);
  const favorites = getFavorites(win);
  const creating = ui.edit.kind === 'newgroup';
  if (!favorites.length) {
    ui.map = new Map();
    list.replaceChildren(...(creating ? [newGroupBar(win, ui)] : []), emptyLine(win.document, 'No favorites.'));
    return focusEdit(win, list);
  }
  ui.map = new Map(favorites.map((f) => [f.hash, { ...f }]));
  const meta = cleanupMeta(win, getMeta(win), favorites);
  const s = favSections(favorites, meta, q);
  if (!s.any) return void list.replaceChildren(emptyLine(win.document, 'No matches.'));
  const out = [];
  if (creating) out.push(newGroupBar(win, ui));
  if (!q || s.ungrouped.length) out.push(dropZone(win, ui, '', s.ungrouped, 'Ungrouped'));
  out.push(...s.groups.map((g) => groupBlock(win, ui, g, Boolean(q))));
  list.replaceChildren(...out);
  return focusEdit(win, list);
}

function focusEdit(win, list) {
  const input = list.querySelector('.tvFavItemNameEdit, .tvFavGroupNameEdit, .tvFavGroupCreateInput');
  if (!input) return;
  input.focus();
  input.select();
}

function addGroup(win, ui) {
  ui.parts.search.value = '';
  startEdit(win, ui, 'newgroup', '');
  // The render focuses the field; this only takes the focus back if something moved it. Selecting again would let
  // the next key replace letters typed in the meantime.
  win.setTimeout(() => {
    const input = ui.parts.list.querySelector('.tvFavGroupCreateInput');
    if (!input || win.document.activeElement === input) return;
    input.focus();
    input.select();
  }, 0);
}

export function showFavsOnHome(win, ui) {
  const { parts } = ui;
  showWindowOnHome(win, parts.box);
  renderFavsDock(win, ui);
  dockExpanded(win, parts, (stack, zone) => {
    const recents = byId(win, 'recentTracksDock');
    if (recents?.parentElement === stack) {
      if (recents.nextElementSibling !== parts.box) recents.after(parts.box);
      return;
    }
    if (parts.box.parentElement !== stack) {
      const p = zonePoint(zone, 0.2, [10, 40], 0.25, [40, 170]);
      dockModalIfNeeded(win, parts.box, p.x, p.y);
    }
    stack.prepend(parts.box);
  });
  scrollZoneTop(win);
}

export function installFavsDock(win) {
  const ui = createFavsDock(win);
  const render = () => renderFavsDock(win, ui);
  bindSearch(ui.parts, render);
  ui.addBtn.addEventListener('click', () => addGroup(win, ui));
  bindDropTargets(ui.parts.list, { has: (h) => ui.map.has(h), move: (h, g) => moveTo(win, ui, h, g) });
  for (const name of [FAVORITES_EVENT, META_EVENT]) win.addEventListener(name, render);
  render();
  followHome(win, {
    key: 'favourites-dock',
    pollMs: 250,
    onShow: () => showFavsOnHome(win, ui),
    onHide: () => hideDockWindow(ui.parts.box),
  });
  attachHeaderDrag(win, 'favoriteTracksDock', 'favoriteTracksDockHeader', 120, 8);
  return ui;
}
