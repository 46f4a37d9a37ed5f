// The grouping of the favourites: the player's groups, per-piece display names and groups, and collapsed groups,
// stored beside the favourites list under their own key.
import { askConfirm } from '../core/ask.js';

export const META_KEY = 'tv_menu_favorites_meta_v1';
export const META_EVENT = 'tv:favorites-meta-updated';
const isObject = (v) => Boolean(v) && typeof v === 'object' && !Array.isArray(v);
const text = (v) => (v === undefined || v === null ? '' : String(v)).trim();

export const defaultMeta = () => ({ version: 1, groups: [], itemMeta: {}, groupCollapsed: {} });

/** The record as stored, else the default one (the main menu reads it this way). */
export function readStoredMeta(win) {
  try {
    const raw = JSON.parse(win.localStorage.getItem(META_KEY) ?? 'null');
    return isObject(raw) ? raw : defaultMeta();
  } catch {
    return defaultMeta(); // unreadable: no groups
  }
}

export function getMeta(win) {
  const raw = readStoredMeta(win);
  const meta = defaultMeta();
  const seen = new Set();
  for (const g of Array.isArray(raw.groups) ? raw.groups : []) {
    const id = text(g?.id);
    const name = text(g?.name);
    if (!id || !name || seen.has(id)) continue;
    seen.add(id);
    meta.groups.push({ id, name });
  }
  if (isObject(raw.itemMeta)) meta.itemMeta = raw.itemMeta;
  if (isObject(raw.groupCollapsed)) meta.groupCollapsed = raw.groupCollapsed;
  return meta;
}

export function saveMeta(win, value) {
  const meta = isObject(value) ? value : defaultMeta();
  const out = {
    version: 1,
    groups: Array.isArray(meta.groups) ? meta.groups : [],
    itemMeta: isObject(meta.itemMeta) ? meta.itemMeta : {},
    groupCollapsed: isObject(meta.groupCollapsed) ? meta.groupCollapsed : {},
  };
  try {
    win.localStorage.setItem(META_KEY, JSON.stringify(out));
  } catch {
    // storage full: the stored record stays, the listeners render from it
  }
  win.dispatchEvent(new win.Event(META_EVENT));
}

/** Drops the display names and groups of pieces no longer among `favorites`; writes only when one was dropped. */
export function cleanupMeta(win, meta, favorites) {
  const keep = new Set((favorites ?? []).map((f) => f.hash));
  let dropped = false;
  for (const hash of Object.keys(meta.itemMeta)) {
    if (keep.has(hash)) continue;
    delete meta.itemMeta[hash];
    dropped = true;
  }
  if (dropped) saveMeta(win, meta);
  return meta;
}

export function newGroupId(win) {
  if (typeof win.crypto?.randomUUID === 'function') return `g_${win.crypto.randomUUID()}`;
  return `g_${Date.now().toString(36)}_${Math.random().toString(36).slice(2, 8)}`;
}

function change(win, edit) {
  const meta = getMeta(win);
  if (edit(meta) === false) return false;
  saveMeta(win, meta);
  return true;
}

export function createGroup(win, name) {
  const n = text(name);
  if (!n) return false;
  return change(win, (meta) => {
    meta.groups.push({ id: newGroupId(win), name: n });
  });
}

export function renameGroup(win, groupId, name) {
  const id = text(groupId);
  const n = text(name);
  if (!id || !n) return false;
  return change(win, (meta) => {
    const group = meta.groups.find((g) => g.id === id);
    if (!group) return false;
    group.name = n;
    return true;
  });
}

export function groupName(meta, groupId) {
  return meta.groups.find((g) => g.id === groupId)?.name ?? '';
}

/** Deletes a group once the player agrees; its pieces go to Ungrouped with their display names. */
export function deleteGroup(win, groupId) {
  const id = text(groupId);
  const name = groupName(getMeta(win), id);
  if (!name) return;
  askConfirm(win, `Delete group "${name}"? Items will be moved to Ungrouped.`, () =>
    change(win, (meta) => {
      meta.groups = meta.groups.filter((g) => g.id !== id);
      delete meta.groupCollapsed[id];
      for (const item of Object.values(meta.itemMeta)) if (isObject(item) && item.groupId === id) item.groupId = '';
    }),
  );
}

function setItemField(win, hash, field, value, other) {
  const h = text(hash);
  if (!h) return;
  change(win, (meta) => {
    const item = isObject(meta.itemMeta[h]) ? meta.itemMeta[h] : {};
    const v = text(value);
    if (v) item[field] = v;
    else delete item[field];
    if (!v && !text(item[other])) delete meta.itemMeta[h];
    else meta.itemMeta[h] = item;
  });
}

export const setItemDisplayName = (win, hash, name) => setItemField(win, hash, 'displayName', name, 'groupId');
export const setItemGroup = (win, hash, groupId) => setItemField(win, hash, 'groupId', groupId, 'displayName');

export function toggleGroupCollapsed(win, groupId) {
  const id = text(groupId);
  if (!id) return;
  change(win, (meta) => {
    if (meta.groupCollapsed[id]) delete meta.groupCollapsed[id];
    else meta.groupCollapsed[id] = 1;
  });
}

export function ensureGroupExpanded(win, groupId) {
  const id = text(groupId);
  if (!id) return;
  change(win, (meta) => {
    if (!meta.groupCollapsed[id]) return false;
    delete meta.groupCollapsed[id];
    return true;
  });
}

export function removeItemMeta(win, hash) {
  const h = text(hash);
  if (!h) return;
  change(win, (meta) => {
    if (!(h in meta.itemMeta)) return false;
    delete meta.itemMeta[h];
    return true;
  });
}

/** The favourites API object of the page (window name `__tvFavoritesV1`). */
export function favoritesApi(win, list) {
  return {
    getFavorites: () => list.getFavorites(win),
    saveFavorites: (l) => list.saveFavorites(win, l),
    isFavHash: (h) => list.isFavHash(win, h),
    addFavoriteFromItem: (item) => list.addFavoriteFromItem(win, item),
    removeFavoriteByHash: (h) => list.removeFavoriteByHash(win, h),
    toggleFavoriteFromItem: (item) => list.toggleFavoriteFromItem(win, item),
    getMeta: () => getMeta(win),
    saveMeta: (m) => saveMeta(win, m),
    cleanupMeta: (m, favs) => cleanupMeta(win, m, favs),
    _applyGroupCreate: (name) => createGroup(win, name),
    _applyGroupRename: (id, name) => renameGroup(win, id, name),
    deleteGroup: (id) => deleteGroup(win, id),
    setItemDisplayName: (h, n) => setItemDisplayName(win, h, n),
    setItemGroup: (h, g) => setItemGroup(win, h, g),
    toggleGroupCollapsed: (id) => toggleGroupCollapsed(win, id),
    ensureGroupExpanded: (id) => ensureGroupExpanded(win, id),
    removeItemMeta: (h) => removeItemMeta(win, h),
  };
}
