// The user-data document: built from local storage, and applied back into it.
import { checkNames, cutName } from '../../core/name_bound.js';
import { hasHostInvoke } from '../host.js';
import { cachedB64, inlineUnlessCached, refillMidiCache, storedForm } from './cached_bytes.js';
import { EXCLUDED_SETTINGS, KEYS, MAX_DOCUMENT_BYTES, MAX_PORTABLE_RECENTS, userDataState } from './state.js';

export const DOCUMENT_KIND = 'tovalune-user-data';
export const DOCUMENT_VERSION = 1;

/** A document that would be larger than the program reads back: it is not written. */
export class DocumentTooLarge extends Error {
  constructor() {
    super(
      `the user data would be larger than ${MAX_DOCUMENT_BYTES / 1024 / 1024} MiB, the most the program reads back`,
    );
    this.name = 'DocumentTooLarge';
  }
}

const text = (value) => (typeof value === 'string' ? value : value == null ? '' : String(value));
// A number, or a numeric text; NaN for anything else (booleans, empty text, objects).
function asNumber(value) {
  if (typeof value === 'number') return value;
  if (typeof value === 'string' && value.trim() !== '') return Number(value);
  return Number.NaN;
}
const number = (value) => (Number.isFinite(asNumber(value)) ? asNumber(value) : 0);
const numberOrNull = (value) => (Number.isFinite(asNumber(value)) ? asNumber(value) : null);
const isPlainObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

function parseJson(raw, fallback) {
  try {
    return raw == null || raw === '' ? fallback : JSON.parse(raw);
  } catch {
    /* an unreadable stored text takes the fallback */
    return fallback;
  }
}

function storedList(storage, key) {
  const list = parseJson(storage.getItem(key), []);
  return Array.isArray(list) ? list : [];
}

/**
 * One stored list entry in its portable form, or null when it is left out. With `keepBytesInCache` (the stored
 * document) the bytes are left in the MIDI cache; otherwise (an export) they are carried, read from the cache.
 */
export async function portableEntry(win, entry, { keepBytesInCache = false } = {}) {
  if (!isPlainObject(entry)) return null;
  const out = {
    source: text(entry.source) || text(entry.kind) || 'import',
    name: cutName(text(entry.name)),
    b64: text(entry.b64),
    idbKey: text(entry.idbKey),
    hash: text(entry.hash),
    len: number(entry.len),
    trackIdx: numberOrNull(entry.trackIdx),
    trackName: cutName(text(entry.trackName)),
    ts: number(entry.ts),
  };
  if (out.name === '') return null;
  if (keepBytesInCache) out.b64 = await inlineUnlessCached(win, out.idbKey, out.b64);
  else if (out.b64 === '' && out.idbKey !== '' && hasHostInvoke(win)) out.b64 = await cachedB64(win, out.idbKey);
  if (out.hash === '') out.hash = out.idbKey;
  if (out.idbKey === '') out.idbKey = out.hash;
  return out.b64 !== '' || out.idbKey !== '' ? out : null;
}

/** Each of the lists' groups and pieces with what it is, for the length bound of the names a document brings. */
function* documentNames(doc) {
  for (const [list, what] of [
    [doc.recents, 'a recent piece'],
    [doc.favorites, 'a favourite'],
  ]) {
    for (const entry of Array.isArray(list) ? list : []) {
      if (!isPlainObject(entry)) continue;
      yield [`the name of ${what}`, entry.name];
      yield [`the track name of ${what}`, entry.trackName];
    }
  }
  const meta = isPlainObject(doc.favoritesMeta) ? doc.favoritesMeta : {};
  for (const group of Array.isArray(meta.groups) ? meta.groups : []) yield ['a favourites group name', group?.name];
  for (const item of Object.values(isPlainObject(meta.itemMeta) ? meta.itemMeta : {})) {
    yield ['the display name of a favourite', item?.displayName];
  }
}

/** The favourites' groups with their names and display names held to the bound (the document must read back). */
function boundedMeta(meta) {
  if (!isPlainObject(meta)) return meta;
  const records = [
    ...(Array.isArray(meta.groups) ? meta.groups : []).map((group) => [group, 'name']),
    ...Object.values(isPlainObject(meta.itemMeta) ? meta.itemMeta : {}).map((item) => [item, 'displayName']),
  ];
  for (const [record, field] of records) {
    if (isPlainObject(record) && typeof record[field] === 'string') record[field] = cutName(record[field]);
  }
  return meta;
}

// Stops as soon as the pieces' bytes pass what the program reads back: no larger document is ever built whole.
async function portableList(win, entries, options, budget) {
  const out = [];
  for (const entry of entries) {
    const portable = await portableEntry(win, entry, options);
    if (!portable) continue;
    budget.left -= portable.b64.length;
    if (budget.left < 0) throw new DocumentTooLarge();
    out.push(portable);
  }
  return out;
}

/**
 * The whole document from the page's local storage; cache reads run one after the other. Throws DocumentTooLarge
 * when the pieces' bytes alone pass the limit. `keepBytesInCache`: see `portableEntry`.
 */
export async function buildUserDataDocument(win, options = {}) {
  const storage = win.localStorage;
  const settings = {};
  for (let i = 0; i < storage.length; i += 1) {
    const key = storage.key(i);
    if (key !== null && !EXCLUDED_SETTINGS.has(key)) settings[key] = storage.getItem(key);
  }
  const budget = { left: MAX_DOCUMENT_BYTES };
  const recentList = storedList(storage, KEYS.recents).slice(0, MAX_PORTABLE_RECENTS);
  const recents = await portableList(win, recentList, options, budget);
  const favorites = await portableList(win, storedList(storage, KEYS.favorites), options, budget);
  const meta = boundedMeta(parseJson(storage.getItem(KEYS.favoritesMeta), {}));
  const learning = parseJson(storage.getItem(KEYS.aiLearning), null);
  return {
    version: DOCUMENT_VERSION,
    kind: DOCUMENT_KIND,
    saved_at_utc: new Date().toISOString(),
    settings,
    recents,
    favorites,
    favoritesMeta: isPlainObject(meta) ? meta : {},
    aiLearning: isPlainObject(learning) ? learning : null,
  };
}

export function documentText(doc) {
  return JSON.stringify(doc, null, 2);
}

// UTF-8 takes at most three bytes per UTF-16 unit: only a text near the limit is measured.
function utf8Bytes(textValue) {
  return textValue.length * 3 <= MAX_DOCUMENT_BYTES ? textValue.length : new Blob([textValue]).size;
}

/** The document's text, or DocumentTooLarge when the program could not read it back. */
export function boundedDocumentText(doc) {
  const content = documentText(doc);
  if (utf8Bytes(content) > MAX_DOCUMENT_BYTES) throw new DocumentTooLarge();
  return content;
}

/** A setting's stored text: a list or an object (only a hand-made file holds one) as its JSON. */
const settingText = (value) => (typeof value === 'object' && value !== null ? JSON.stringify(value) : String(value));

/** The local-storage keys and values a document stands for. */
export function targetEntries(doc) {
  const target = new Map();
  if (isPlainObject(doc.settings)) {
    for (const [key, value] of Object.entries(doc.settings)) target.set(key, settingText(value));
  }
  target.set(KEYS.recents, JSON.stringify(Array.isArray(doc.recents) ? doc.recents : []));
  target.set(KEYS.favorites, JSON.stringify(Array.isArray(doc.favorites) ? doc.favorites : []));
  target.set(KEYS.favoritesMeta, JSON.stringify(isPlainObject(doc.favoritesMeta) ? doc.favoritesMeta : {}));
  if (isPlainObject(doc.aiLearning)) target.set(KEYS.aiLearning, JSON.stringify(doc.aiLearning));
  return target;
}

/** Puts entries back into storage one by one; a refused write (quota) skips that key. Answers the refused ones. */
export function writeEntries(storage, entries) {
  const refused = [];
  for (const [key, value] of entries) {
    try {
      storage.setItem(key, value);
    } catch (error) {
      refused.push({ key, error }); // this key stays out; the others are written
    }
  }
  return refused;
}

/**
 * Replaces local storage with the document; throws "Invalid Tovalune user data file" for a non-object. The pieces'
 * bytes go to the MIDI cache first, so that the lists stored after them hold only their keys: lists carrying every
 * piece as base64 can pass the storage's quota and be refused. Answers the keys the storage refused, with why.
 */
export async function applyUserDataDocument(win, doc) {
  if (!isPlainObject(doc)) throw new Error('Invalid Tovalune user data file');
  // A name no one would type refuses the whole document, before anything is written.
  checkNames(documentNames(doc));
  const state = userDataState(win);
  state.applying = true;
  try {
    await refillMidiCache(win, doc);
    const target = targetEntries(storedForm(win, doc));
    win.localStorage.clear();
    const refused = writeEntries(win.localStorage, target);
    win.sessionStorage?.setItem(KEYS.restoredFlag, '1');
    return refused;
  } finally {
    state.applying = false;
  }
}

/** Every local-storage key and value, in storage order. */
export function snapshotStorage(storage) {
  const entries = [];
  for (let i = 0; i < storage.length; i += 1) {
    const key = storage.key(i);
    if (key !== null) entries.push([key, storage.getItem(key)]);
  }
  return entries;
}
