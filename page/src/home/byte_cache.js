// The bytes of recorded pieces, under their piece identity: on the desktop host in the backend's MIDI cache (read
// back by fetching the cached file's URL, else as base64), elsewhere in IndexedDB. One write per key at a time.
import { getHost, hasHostInvoke, hostInvoke } from '../boot/host.js';
import { b64ToArrayBufferSafe } from '../boot/base64.js';

const DB_NAME = 'tv_recents_db_v1';
const STORE = 'buf';
const writes = new WeakMap();

const running = (win) => {
  if (!writes.has(win)) writes.set(win, new Map());
  return writes.get(win);
};

const asU8 = (bytes) => (bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));

/** Standard padded base64 of bytes, built in slices so that large files do not overflow the argument list. */
export function bytesToBase64(bytes) {
  const u8 = asU8(bytes);
  let binary = '';
  for (let i = 0; i < u8.length; i += 0x8000) binary += String.fromCharCode(...u8.subarray(i, i + 0x8000));
  return globalThis.btoa(binary);
}

export const hostPresent = (win) => hasHostInvoke(win);

/** Stores the bytes in the backend's cache; a second write of a key still running answers the first one's result. */
export function diskPutBuf(win, key, bytes) {
  if (!key || !bytes || !asU8(bytes).length || !hostPresent(win)) return Promise.resolve(false);
  const map = running(win);
  if (map.has(key)) return map.get(key);
  const job = (async () => {
    try {
      const reply = await hostInvoke(win, 'tv_midi_cache_put_b64', { key, b64: bytesToBase64(bytes) });
      return typeof reply === 'string' ? reply !== '' : Boolean(reply);
    } catch {
      return false; // the entry stays listed without cached bytes; loading it then says so
    } finally {
      map.delete(key);
    }
  })();
  map.set(key, job);
  return job;
}

async function fetchCachedFile(win, key) {
  const path = await hostInvoke(win, 'tv_midi_cache_path', { key });
  const convert = getHost(win)?.core?.convertFileSrc;
  if (typeof path !== 'string' || !path || typeof convert !== 'function') return null;
  const res = await win.fetch(convert(path));
  if (!res.ok) return null;
  return res.arrayBuffer();
}

/** The cached bytes of a key, or null; waits for a running write of the same key first. */
export async function diskGetBuf(win, key) {
  if (!key || !hostPresent(win)) return null;
  await running(win).get(key)?.catch(() => false); // a failed write leaves the bytes absent: the read says so
  try {
    const bytes = await fetchCachedFile(win, key);
    if (bytes && bytes.byteLength) return bytes;
  } catch { /* not served as a file: ask for the base64 text below */ }
  try {
    const b64 = await hostInvoke(win, 'tv_midi_cache_read_b64', { key });
    const bytes = b64ToArrayBufferSafe(b64);
    return bytes.byteLength ? bytes : null;
  } catch {
    return null; // not in the cache
  }
}

function openDb(win) {
  return new Promise((resolve, reject) => {
    const req = win.indexedDB.open(DB_NAME, 1);
    req.onupgradeneeded = () => req.result.createObjectStore(STORE);
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

async function idbRun(win, mode, work) {
  const db = await openDb(win);
  try {
    return await new Promise((resolve, reject) => {
      const tx = db.transaction(STORE, mode);
      const req = work(tx.objectStore(STORE));
      tx.oncomplete = () => resolve(req.result);
      tx.onerror = () => reject(tx.error);
    });
  } finally {
    db.close();
  }
}

/** Stores the bytes in IndexedDB (browser without the backend); false when that fails. */
export async function idbPutBuf(win, key, bytes) {
  if (!key || !win.indexedDB) return false;
  try {
    await idbRun(win, 'readwrite', (store) => store.put(asU8(bytes).slice().buffer, key));
    return true;
  } catch {
    return false; // a full or closed database: the caller keeps the bytes in the recents entry instead
  }
}

export async function idbGetBuf(win, key) {
  if (!key || !win.indexedDB) return null;
  try {
    const value = await idbRun(win, 'readonly', (store) => store.get(key));
    return value ? (value instanceof ArrayBuffer ? value : asU8(value).slice().buffer) : null;
  } catch {
    return null; // an unreadable database is a cache miss: the loader says the piece's bytes are not found
  }
}
