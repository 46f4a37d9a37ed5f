// The built-in scale library as the page holds it: one map of library path to base64 file per saxophone key
// (alto and tenor; soprano and baritone players read the alto files), and the active map for the current key.
import { report } from '../core/report.js';
import { bind } from '../core/surface.js';
import { getSaxKey } from '../core/sax_key.js';

const KEYS = ['alto', 'tenor', 'soprano', 'baritone'];

/** "alto", "tenor", "soprano" or "baritone"; anything else is "alto". */
export function normaliseSaxKey(key) {
  const k = String(key ?? '')
    .trim()
    .toLowerCase();
  return KEYS.includes(k) ? k : 'alto';
}

/** The map serving `key`: tenor's own, the alto map for every other key, an empty object without a library. */
export function mapForKey(maps, key) {
  const k = normaliseSaxKey(key);
  const own = k === 'tenor' ? maps?.tenor : maps?.alto;
  return own && typeof own === 'object' ? own : maps?.alto && typeof maps.alto === 'object' ? maps.alto : {};
}

/** Makes the map for `key` the active one; never throws. */
export function applyScalesLibrary(win, key) {
  try {
    win.__SCALES_LIB_FILES = mapForKey(win.__SCALES_LIB_FILES_BY_SAXKEY, key);
  } catch (error) {
    report('scales library for the saxophone', error);
    win.__SCALES_LIB_FILES = {};
  }
}

/** The active scale map at this moment (an empty object when none). */
export function activeScaleMap(win) {
  const map = win.__SCALES_LIB_FILES;
  return map && typeof map === 'object' ? map : {};
}

const libraries = new WeakMap();

/**
 * The library once it is held: `maps`, or what `maps` (a function) resolves to, fetched on the first call. Every
 * reader of the scale maps waits for it; the page fetches it itself after its first paint.
 */
export function scaleLibrary(win) {
  const lib = libraries.get(win);
  if (!lib) return Promise.resolve(null);
  lib.ready ??= Promise.resolve()
    .then(() => (typeof lib.source === 'function' ? lib.source() : lib.source))
    .then((maps) => {
      win.__SCALES_LIB_FILES_BY_SAXKEY = maps;
      applyScalesLibrary(win, getSaxKey(win));
      return maps;
    })
    .catch((error) => {
      report('scale library', error);
      lib.ready = null; // the next reader tries again
      return null;
    });
  return lib.ready;
}

/**
 * Binds the library, its selector and the active map, chosen for the saxophone key of the moment. `maps` is the
 * library itself or a function that fetches it (the library then stays empty until `scaleLibrary` has it).
 */
export function installScalesLibrary(win, maps) {
  const lazy = typeof maps === 'function';
  bind(win, '__SCALES_LIB_FILES_BY_SAXKEY', lazy ? null : maps);
  bind(win, '__SCALES_LIB_FILES', {});
  bind(win, '__tvApplyScalesLibrary', (key) => applyScalesLibrary(win, key));
  libraries.set(win, { source: maps, ready: lazy ? null : Promise.resolve(maps) });
  applyScalesLibrary(win, getSaxKey(win));
}
