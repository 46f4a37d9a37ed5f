// The recents list in local storage: the nine pieces opened most recently, newest first. An entry is found again
// by its piece identity (the hash of its bytes) only: two different files that share a name and a length stay two.
import { setStatus } from '../core/status.js';

export const RECENTS_KEY = 'tv_menu_recents_midi_v2_clean';
export const RECENTS_EVENT = 'tv:recents-updated';
export const MAX_RECENTS = 9;
const QUOTA_KEEP = 3;
export const QUOTA_STATUS = 'Recents: stockage réduit (quota).';
const SOURCES = ['import', 'ai', 'scale'];

/** The name rule: trimmed; the player's placeholders ("Aucun…", "(MIDI)") count as no name. */
export function cleanName(name) {
  const n = String(name ?? '').trim();
  const low = n.toLowerCase();
  return low.startsWith('aucun') || low === '(midi)' ? '' : n;
}

export function normaliseSource(source) {
  const s = String(source ?? '')
    .trim()
    .toLowerCase();
  return SOURCES.includes(s) ? s : 'import';
}

const text = (v) => (v === undefined || v === null ? '' : String(v));

function isValid(e) {
  return (
    Boolean(e) &&
    typeof e === 'object' &&
    !Array.isArray(e) &&
    cleanName(e.name) !== '' &&
    (text(e.b64) !== '' || text(e.idbKey) !== '') &&
    text(e.hash) !== '' &&
    Number(e.len) > 0
  );
}

/** The stored list as its first nine valid entries, names cleaned and sources normalised; [] when unreadable. */
export function readRecents(win) {
  let raw;
  try {
    raw = JSON.parse(win.localStorage.getItem(RECENTS_KEY) ?? '[]');
  } catch {
    return []; // unreadable storage or a damaged list: no recents, and the next save writes a sound one
  }
  if (!Array.isArray(raw)) return [];
  return raw
    .filter(isValid)
    .slice(0, MAX_RECENTS)
    .map((e) => ({ ...e, name: cleanName(e.name), source: normaliseSource(e.source) }));
}

function tryWrite(win, list) {
  try {
    win.localStorage.setItem(RECENTS_KEY, JSON.stringify(list));
    return true;
  } catch {
    return false; // storage full: the caller drops the inline bytes and tries again
  }
}

/** Writes the first nine entries; a full storage keeps the three newest with a status line. Always dispatches. */
export function saveRecents(win, list) {
  if (!tryWrite(win, list.slice(0, MAX_RECENTS)) && tryWrite(win, list.slice(0, QUOTA_KEEP))) {
    setStatus(win, QUOTA_STATUS);
  }
  win.dispatchEvent(new win.Event(RECENTS_EVENT));
}

const isIndex = (v) => typeof v === 'number' && Number.isInteger(v) && v >= 0;

function candidateOf(raw, now) {
  const name = String(raw.name ?? '').trim();
  let source = String(raw.source || raw.kind || '').toLowerCase();
  if (!SOURCES.includes(source)) source = name.toLowerCase().includes('ai_') ? 'ai' : 'import';
  return {
    source,
    name,
    b64: text(raw.b64),
    idbKey: text(raw.idbKey ?? raw.idbkey ?? raw.idb),
    hash: text(raw.hash),
    len: Number(raw.len),
    trackIdx: isIndex(raw.trackIdx) ? raw.trackIdx : null,
    trackName: text(raw.trackName),
    relPath: text(raw.relPath).trim(),
    kind: source,
    ts: now,
  };
}

/** Puts a piece at the front of the list: an entry with the same identity is refreshed, else the piece is added. */
export function pushRecent(win, raw, now = Date.now()) {
  if (!raw || typeof raw !== 'object') return false;
  const c = candidateOf(raw, now);
  if (!c.name || !c.hash || !(c.len > 0) || (!c.b64 && !c.idbKey)) return false;
  const rest = [];
  let match = null;
  for (const e of readRecents(win)) {
    if (e.hash === c.hash) match = e;
    else rest.push(e);
  }
  let front = c;
  if (match) {
    front = { ...match, ts: now };
    for (const f of ['b64', 'idbKey']) if (!text(front[f])) front[f] = c[f];
    if (!(Number(front.len) > 0)) front.len = c.len;
    if (c.source === 'scale' && c.relPath) front.relPath = c.relPath;
    if (isIndex(c.trackIdx)) front.trackIdx = c.trackIdx;
    if (c.trackName.trim()) front.trackName = c.trackName;
  }
  saveRecents(win, [front, ...rest]);
  return true;
}

/** Changes the first entry of identity `hash` in its place; saves only when something changed. */
export function updateRecentByHash(win, hash, change) {
  if (!hash) return false;
  const list = readRecents(win);
  const at = list.findIndex((e) => e.hash === hash);
  if (at < 0) return false;
  const next = { ...list[at], ...change };
  if (Object.keys(change).every((k) => next[k] === list[at][k])) return false;
  list[at] = next;
  saveRecents(win, list);
  return true;
}
