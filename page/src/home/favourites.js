// The favourites: at most 60 starred pieces in local storage, newest first, one per piece identity. Display names,
// groups and collapsed groups are kept apart (favourites_meta.js), so starring never wipes the grouping.
import { report } from '../core/report.js';
export const FAVORITES_KEY = 'tv_menu_favorites_midi_v1';
export const FAVORITES_EVENT = 'tv:favorites-updated';
export const MAX_FAVORITES = 60;
const SOURCES = ['import', 'ai', 'scale'];
const text = (v) => (v === undefined || v === null ? '' : String(v));

/** The entry with exactly the stored fields, in their order, or null when it is no favourite. */
export function normaliseFavorite(raw, now = Date.now()) {
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return null;
  const name = text(raw.name).trim();
  const hash = text(raw.hash).trim();
  const len = Number(raw.len);
  const b64 = text(raw.b64);
  const idbKey = text(raw.idbKey ?? raw.idbkey ?? raw.idb);
  if (!name || !hash || !(len > 0) || (!b64 && !idbKey)) return null;
  let source = text(raw.source || raw.kind).toLowerCase();
  if (!SOURCES.includes(source)) source = 'import';
  const ts = Number(raw.ts);
  const trackIdx =
    typeof raw.trackIdx === 'number' && Number.isInteger(raw.trackIdx) && raw.trackIdx >= 0 ? raw.trackIdx : null;
  return {
    name,
    hash,
    len,
    b64,
    idbKey,
    source,
    kind: source,
    ts: Number.isFinite(ts) && ts !== 0 ? ts : now,
    trackIdx,
    trackName: text(raw.trackName),
  };
}

function readRaw(win) {
  try {
    const list = JSON.parse(win.localStorage.getItem(FAVORITES_KEY) ?? '[]');
    return Array.isArray(list) ? list : [];
  } catch {
    return []; // unreadable: no favourites
  }
}

/** The stored favourites, normalised, newest first (a stable sort), at most 60. */
export function getFavorites(win) {
  const now = Date.now();
  return readRaw(win)
    .map((e) => normaliseFavorite(e, now))
    .filter(Boolean)
    .map((e, i) => [e, i])
    .sort((a, b) => b[0].ts - a[0].ts || a[1] - b[1])
    .map(([e]) => e)
    .slice(0, MAX_FAVORITES);
}

/** Writes the first 60 valid entries in the given order; the event goes out also when the write failed. */
export function saveFavorites(win, list) {
  const now = Date.now();
  const clean = (Array.isArray(list) ? list : [])
    .map((e) => normaliseFavorite(e, now))
    .filter(Boolean)
    .slice(0, MAX_FAVORITES);
  try {
    win.localStorage.setItem(FAVORITES_KEY, JSON.stringify(clean));
  } catch {
    // storage full: the stored list stays as it was, and the listeners render from it
  }
  win.dispatchEvent(new win.Event(FAVORITES_EVENT));
}

export function isFavHash(win, hash) {
  const h = text(hash);
  return h !== '' && getFavorites(win).some((e) => e.hash === h);
}

export function addFavoriteFromItem(win, item) {
  const entry = normaliseFavorite({ ...item, ts: Date.now() });
  if (!entry) return false;
  saveFavorites(win, [entry, ...getFavorites(win).filter((e) => e.hash !== entry.hash)]);
  return true;
}

export function removeFavoriteByHash(win, hash) {
  const h = text(hash);
  if (!h) return false;
  saveFavorites(
    win,
    getFavorites(win).filter((e) => e.hash !== h),
  );
  return true;
}

export function toggleFavoriteFromItem(win, item) {
  try {
    const hash = text(item?.hash).trim();
    if (!hash) return false;
    return isFavHash(win, hash) ? removeFavoriteByHash(win, hash) : addFavoriteFromItem(win, item);
  } catch (error) {
    report('favourite toggle', error);
    return false;
  }
}
