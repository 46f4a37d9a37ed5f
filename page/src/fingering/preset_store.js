// Saved fingering presets in the page's IndexedDB: one database opened per operation, one transaction each.
const DB_NAME = 'tvFingeringPresetsDB';
const STORE = 'presets';

function open(win) {
  return new Promise((resolve, reject) => {
    if (!win.indexedDB) return void reject(new Error('IndexedDB is not available'));
    const request = win.indexedDB.open(DB_NAME, 1);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(STORE)) request.result.createObjectStore(STORE, { keyPath: 'id' });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function run(win, mode, op) {
  const db = await open(win);
  try {
    return await new Promise((resolve, reject) => {
      const tx = db.transaction(STORE, mode);
      const request = op(tx.objectStore(STORE));
      let result;
      request.onsuccess = () => {
        result = request.result;
      };
      tx.oncomplete = () => resolve(result);
      tx.onerror = () => reject(tx.error ?? request.error);
      tx.onabort = () => reject(tx.error ?? new Error('transaction aborted'));
    });
  } finally {
    db.close();
  }
}

export const listPresetRecords = (win) => run(win, 'readonly', (s) => s.getAll());
export const getPresetRecord = (win, id) => run(win, 'readonly', (s) => s.get(id));
export const putPresetRecord = (win, record) => run(win, 'readwrite', (s) => s.put(record));
export const deletePresetRecord = (win, id) => run(win, 'readwrite', (s) => s.delete(id));
