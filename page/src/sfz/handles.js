// Folder handles of the voices kept in IndexedDB (key "dir_" + kind). Any failure counts as no stored handle.
const DB = { name: 'carnetto_sfz_handles_db_v1', version: 1, store: 'handles' };

function request(win, mode, act) {
  return new Promise((resolve, reject) => {
    const open = win.indexedDB.open(DB.name, DB.version);
    open.onupgradeneeded = () => {
      if (!open.result.objectStoreNames.contains(DB.store)) open.result.createObjectStore(DB.store);
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const req = act(db.transaction(DB.store, mode).objectStore(DB.store));
      req.onsuccess = () => {
        db.close();
        resolve(req.result);
      };
      req.onerror = () => {
        db.close();
        reject(req.error);
      };
    };
  });
}

export async function loadHandle(win, kind) {
  if (!win.indexedDB) return null;
  try {
    return (await request(win, 'readonly', (s) => s.get(`dir_${kind}`))) ?? null;
  } catch {
    /* no database, no store or no entry: no stored folder */
    return null;
  }
}

export async function removeHandle(win, kind) {
  if (!win.indexedDB) return;
  try {
    await request(win, 'readwrite', (s) => s.delete(`dir_${kind}`));
  } catch {
    /* nothing stored to remove */
  }
}

/** Read permission of a source: packs and picked folders have it; a handle is asked, and asked again when needed. */
export async function hasPermission(source) {
  if (!source) return false;
  if (typeof source.queryPermission !== 'function') return true;
  try {
    let state = await source.queryPermission({ mode: 'read' });
    if (state !== 'granted' && typeof source.requestPermission === 'function') {
      state = await source.requestPermission({ mode: 'read' });
    }
    return state === 'granted';
  } catch {
    /* a refused or failed question is no permission */
    return false;
  }
}

/** The instrument programs below a folder handle: six levels deep at most, 500 at most, sorted. */
export async function listHandlePrograms(dir, { maxDepth = 6, max = 500 } = {}) {
  const out = [];
  async function walk(folder, prefix, depth) {
    try {
      for await (const [name, entry] of folder.entries()) {
        if (out.length >= max) return;
        if (entry.kind === 'file' && name.toLowerCase().endsWith('.sfz')) out.push(prefix + name);
        else if (entry.kind === 'directory' && depth < maxDepth) await walk(entry, `${prefix}${name}/`, depth + 1);
      }
    } catch {
      /* an unreadable folder is skipped */
    }
  }
  await walk(dir, '', 0);
  return out.sort((a, b) => a.localeCompare(b));
}
