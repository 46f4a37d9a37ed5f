// The export folder: picked through the directory picker where the web view has one, and kept in IndexedDB.
import { valueText } from './format.js';

const DB = { name: 'carnetto_debuglog_db_v1', version: 1, store: 'handles', key: 'dirHandle' };

function openDb(win) {
  return new Promise((resolve, reject) => {
    const request = win.indexedDB.open(DB.name, DB.version);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(DB.store)) request.result.createObjectStore(DB.store);
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function withStore(win, mode, act) {
  const db = await openDb(win);
  try {
    return await new Promise((resolve, reject) => {
      const request = act(db.transaction(DB.store, mode).objectStore(DB.store));
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  } finally {
    db.close();
  }
}

export const loadHandle = (win) =>
  win.indexedDB ? withStore(win, 'readonly', (s) => s.get(DB.key)) : Promise.resolve(null);
export const storeHandle = (win, handle) => withStore(win, 'readwrite', (s) => s.put(handle, DB.key));

/** Asks for a folder; the handle is kept for this run and stored for the next ones. */
export async function pickFolder(win, folder, say) {
  if (typeof win.showDirectoryPicker !== 'function') {
    return void say('warn', 'Folder picker not supported by this browser');
  }
  try {
    const handle = await win.showDirectoryPicker({ mode: 'readwrite' });
    folder.handle = handle;
    try {
      await storeHandle(win, handle);
    } catch (error) {
      say('warn', 'Folder kept for this run only', valueText(error));
    }
    say('info', 'Folder selected (will save carnetto_debug.log there on Export/close)');
  } catch (error) {
    say('warn', 'Folder selection cancelled/failed', valueText(error));
  }
  return undefined;
}

/** At start: the stored handle is held for the exports, with its permission checked without prompting. */
export async function restoreFolder(win, folder, say) {
  try {
    const handle = await loadHandle(win);
    if (!handle) return;
    folder.handle = handle;
    const permission = await handle.queryPermission?.({ mode: 'readwrite' });
    if (permission === 'granted') say('info', 'Restored log folder (will write carnetto_debug.log there on close)');
    else say('warn', 'A log folder was saved, but write permission is not granted. Click Folder once to re-authorize.');
  } catch (error) {
    folder.handle = null;
    say('warn', 'Could not restore saved log folder', valueText(error));
  }
}
