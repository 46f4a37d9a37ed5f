// The bytes of recorded pieces, under their piece identity: on the desktop host in the backend's MIDI cache (read
// back by fetching the cached file's URL, else as base64), elsewhere in IndexedDB. One write per key at a time; a
// write starts once the page has shown what it was busy with (an import's tiles), and a read of the key waits for it.
import { getHost, hasHostInvoke, hostInvoke } from '../boot/host.js';
import { b64ToArrayBufferSafe } from '../boot/base64.js';
import { afterPaint, delay } from '../core/startup.js';
import { beforeWindowClose } from '../core/close_tasks.js';
import { busyCount } from '../core/busy.js';

const DB_NAME = 'tv_recents_db_v1';
const STORE = 'buf';
const writes = new WeakMap();

const running = (win) => {
  if (!writes.has(win)) {
    writes.set(win, new Map());
    // A window closed right after an import still stores its bytes: every waiting write starts at once.
    beforeWindowClose(win, 'recent bytes', () => flushWrites(win));
  }
  return writes.get(win);
};

const asU8 = (bytes) => (bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));

/** A write waits at most this long for a busy page. */
export const QUIET_WAIT_MS = 1500;
const FRAME_WAIT_MS = 250;

const pageBusy = (win) => Boolean(win.__tvMidiImportInProgress) || busyCount(win) > 0;

/** Resolves after a painted frame in which no import runs and the busy overlay is down (at most QUIET_WAIT_MS). */
export async function whenPageQuiet(win) {
  const now = () => win.performance?.now?.() ?? Date.now();
  const start = now();
  do {
    // A hidden page draws no frames: the timer goes on alone.
    await Promise.race([afterPaint(win), delay(win, FRAME_WAIT_MS)]);
  } while (pageBusy(win) && now() - start < QUIET_WAIT_MS);
}

/**
 * Runs `work` once the page is quiet, as the one write of `key`: a write of the key already waiting or running
 * answers instead. A read of the key starts a waiting write at once (see `writeOf`).
 */
function queueWrite(win, key, work) {
  const map = running(win);
  if (map.has(key)) return map.get(key).done;
  let go = () => {};
  const asked = new Promise((resolve) => {
    go = resolve;
  });
  const entry = { go: () => go() };
  entry.done = (async () => {
    try {
      await Promise.race([whenPageQuiet(win), asked]);
      return await work();
    } finally {
      map.delete(key);
    }
  })();
  map.set(key, entry);
  return entry.done;
}

/** The write of `key` in progress (started now if it still waits), or undefined; it never rejects. */
function writeOf(win, key) {
  const entry = running(win).get(key);
  entry?.go();
  return entry?.done.catch(() => false); // the write's own caller, handed the same promise, meets the failure
}

/** Starts every waiting write at once and resolves when all have ended. */
export function flushWrites(win) {
  return Promise.all([...running(win).keys()].map((key) => writeOf(win, key)));
}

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
  // A copy: the caller's buffer may be handed over (detached) before the write starts.
  const copy = asU8(bytes).slice();
  return queueWrite(win, key, async () => {
    try {
      const reply = await hostInvoke(win, 'tv_midi_cache_put_b64', { key, b64: bytesToBase64(copy) });
      return typeof reply === 'string' ? reply !== '' : Boolean(reply);
    } catch {
      return false; // the entry stays listed without cached bytes; loading it then says so
    }
  });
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
  await writeOf(win, key); // a failed write leaves the bytes absent: the read says so
  try {
    const bytes = await fetchCachedFile(win, key);
    if (bytes && bytes.byteLength) return bytes;
  } catch {
    /* not served as a file: ask for the base64 text below */
  }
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
export function idbPutBuf(win, key, bytes) {
  if (!key || !win.indexedDB) return Promise.resolve(false);
  const copy = asU8(bytes).slice().buffer;
  return queueWrite(win, key, async () => {
    try {
      await idbRun(win, 'readwrite', (store) => store.put(copy, key));
      return true;
    } catch {
      return false; // a full or closed database: the caller keeps the bytes in the recents entry instead
    }
  });
}

export async function idbGetBuf(win, key) {
  if (!key || !win.indexedDB) return null;
  await writeOf(win, key);
  try {
    const value = await idbRun(win, 'readonly', (store) => store.get(key));
    return value ? (value instanceof ArrayBuffer ? value : asU8(value).slice().buffer) : null;
  } catch {
    return null; // an unreadable database is a cache miss: the loader says the piece's bytes are not found
  }
}
