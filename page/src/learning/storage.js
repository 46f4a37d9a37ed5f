// Local-storage access for the learning area: reads and writes that never throw (a refused write keeps the old
// value; the in-memory state of the caller stays the truth until the page reloads).

export function readKey(win, key) {
  try {
    return win.localStorage.getItem(key);
  } catch {
    /* storage unavailable: the key reads as absent */
    return null;
  }
}

export function writeKey(win, key, value) {
  try {
    win.localStorage.setItem(key, String(value));
    return true;
  } catch {
    /* a full or refused storage keeps its former value */
    return false;
  }
}

export function removeKey(win, key) {
  try {
    win.localStorage.removeItem(key);
  } catch {
    /* nothing stored, nothing to remove */
  }
}

/** Freezes an object and everything it holds; returns it. */
export function deepFreeze(value) {
  if (value !== null && typeof value === 'object' && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const v of Object.values(value)) deepFreeze(v);
  }
  return value;
}

export const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

/** The stored JSON object under `key`, or null when absent, unreadable or not an object. */
export function readJsonObject(win, key) {
  const raw = readKey(win, key);
  if (raw === null) return null;
  try {
    const value = JSON.parse(raw);
    return isObject(value) ? value : null;
  } catch {
    /* unreadable text counts as nothing stored */
    return null;
  }
}

/** Unix seconds as decimal text. */
export const unixSecondsText = () => String(Math.floor(Date.now() / 1000));
