// The pieces' bytes between the user-data document and the backend's MIDI cache: read into an export, put there
// when a document is applied, and left there by the stored document.
import { hasHostInvoke, hostInvoke } from '../host.js';
import { userDataState } from './state.js';

const isPlainObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
// A cache key as a document may give it: only a text or a number names an entry (an object may not even convert).
const keyText = (value) => (typeof value === 'string' || typeof value === 'number' ? String(value) : null);

/** The cached bytes of `key` as base64, or empty. */
export async function cachedB64(win, key) {
  try {
    const b64 = await hostInvoke(win, 'tv_midi_cache_read_b64', { key });
    return typeof b64 === 'string' ? b64 : '';
  } catch {
    /* no host or no cached copy: nothing to read */
    return '';
  }
}

/**
 * For the stored document: a piece's bytes live in the MIDI cache beside it. Bytes that only the entry holds are put
 * there first (once per page), and stay in the document when that fails. Answers the base64 the document keeps.
 */
export async function inlineUnlessCached(win, key, b64) {
  if (b64 === '' || key === '' || !hasHostInvoke(win)) return b64;
  const { cachedKeys } = userDataState(win);
  if (cachedKeys.has(key)) return '';
  try {
    await hostInvoke(win, 'tv_midi_cache_put_b64', { key, b64 });
  } catch {
    return b64; // not in the cache: the document keeps the only copy
  }
  cachedKeys.add(key);
  return '';
}

/** An applied document as it is stored: the bytes that applying it put in the MIDI cache are left there. */
export function storedForm(win, doc) {
  const { cachedKeys } = userDataState(win);
  const leaveCached = (list) =>
    Array.isArray(list)
      ? list.map((e) => (isPlainObject(e) && e.b64 && cachedKeys.has(keyText(e.idbKey)) ? { ...e, b64: '' } : e))
      : list;
  return { ...doc, recents: leaveCached(doc.recents), favorites: leaveCached(doc.favorites) };
}

/** Puts the bytes of the recents, then the favourites, in the cache, one at a time; failures are left out. */
export async function refillMidiCache(win, doc) {
  if (!hasHostInvoke(win)) return;
  for (const list of [doc.recents, doc.favorites]) {
    for (const entry of Array.isArray(list) ? list : []) {
      if (!isPlainObject(entry) || !entry.idbKey || !entry.b64) continue;
      try {
        await hostInvoke(win, 'tv_midi_cache_put_b64', { key: String(entry.idbKey), b64: String(entry.b64) });
        userDataState(win).cachedKeys.add(String(entry.idbKey));
      } catch {
        // the cache file stays missing; the document still carries the bytes
      }
    }
  }
}
