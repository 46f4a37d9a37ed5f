// The fingering binding: note key -> key regions, as last imported (`noteMapRaw`) and normalised (`noteMap`).
import { idxToRegion } from './chart.js';
import { normalizeNoteKey } from './note_key.js';

/** The binding exactly as last imported, applied or edited; the source of exports and preset snapshots. */
export let noteMapRaw = {};
/** The normalised binding that every lookup reads; a new object after each rebuild. */
export let noteMap = {};

function regionIndex(value) {
  if (typeof value === 'number') return value;
  if (typeof value === 'string' && value.trim() !== '') return Number(value);
  return NaN;
}

function knownRegions(list) {
  return list.map(regionIndex).filter((n) => Number.isInteger(n) && idxToRegion.has(n));
}

/** Makes `obj` (an empty object when missing) the raw binding and rebuilds the normalised one for this chart. */
export function rebuildNormalizedMap(obj) {
  noteMapRaw = obj ?? {};
  noteMap = {};
  if (typeof noteMapRaw !== 'object') return;
  for (const [rawKey, value] of Object.entries(noteMapRaw)) {
    const key = normalizeNoteKey(rawKey);
    if (key && Array.isArray(value)) noteMap[key] = knownRegions(value);
  }
}

/** The regions bound to `key` (looked up unchanged), or null when the binding does not know the key. */
export function regionsOfNote(key) {
  return Object.hasOwn(noteMap, key) && Array.isArray(noteMap[key]) ? noteMap[key] : null;
}

/** Binds `key` (already normalised) to `indices` in both forms; a raw key written differently stays beside it. */
export function setNoteRegions(key, indices) {
  if (typeof noteMapRaw !== 'object' || noteMapRaw === null || Array.isArray(noteMapRaw)) noteMapRaw = {};
  noteMapRaw[key] = [...indices];
  noteMap[key] = [...indices];
}

/** A deep copy of the raw binding; an empty object when it cannot be copied. */
export function rawBindingCopy() {
  try {
    return JSON.parse(JSON.stringify(noteMapRaw ?? {})) ?? {};
  } catch {
    /* a binding that is not plain data copies as empty */
    return {};
  }
}
