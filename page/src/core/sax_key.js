// The saxophone key setting and the transposition from written to sounding pitch.
import { attempt } from './report.js';
import { call } from './surface.js';

export const SAX_BASE_TRANSPOSE = -2;
/** Semitones of each key relative to tenor for the same written note. */
export const SAX_KEY_OFFSETS = { tenor: 0, alto: 5, soprano: 12, baritone: -7 };
export const SAX_KEYS = Object.keys(SAX_KEY_OFFSETS);
const STORAGE_KEY = 'tvSaxKey';

const isKey = (key) => SAX_KEYS.includes(key);
const keySteps = new WeakMap();

/**
 * Hands over what a change of key does in the scales (their library for the key, their page when shown), which
 * the scales area owns; a change of key does nothing there until then.
 */
export function setKeyChangeStep(win, step) {
  keySteps.set(win, step);
}

/** Semitones added to a written note to get the sounding one; unknown keys count as tenor. */
export function transposeForKey(key) {
  return SAX_BASE_TRANSPOSE + (SAX_KEY_OFFSETS[key] ?? 0);
}

const select = (win) => win.document?.getElementById('saxKeySettings') ?? null;

/** The window's key: its Settings select, else the stored key, else alto. */
export function getSaxKey(win) {
  try {
    const fromSelect = select(win)?.value;
    if (isKey(fromSelect)) return fromSelect;
    const stored = win.localStorage?.getItem(STORAGE_KEY);
    if (isKey(stored)) return stored;
  } catch {
    // storage may be unavailable; the default holds
  }
  return 'alto';
}

/** Sets the window's key: its Settings select, local storage (unless `noPersist`) and the transposition property. */
export function setSaxKey(win, key, opts = {}) {
  const k = isKey(key) ? key : 'alto';
  const sel = select(win);
  if (sel) sel.value = k;
  if (!opts?.noPersist) {
    try {
      win.localStorage?.setItem(STORAGE_KEY, k);
    } catch {
      // a full or blocked storage leaves the key unsaved
    }
  }
  win.__instrumentTransposeSemis = transposeForKey(k);
  call(win, 'updateViewerHeader');
  const step = keySteps.get(win);
  if (step) attempt('saxophone key: scales', () => step(k));
}

/** The key setting bound to one window, as { get, set }. */
export function createSaxKey(win) {
  return { get: () => getSaxKey(win), set: (key, opts) => setSaxKey(win, key, opts) };
}

/** The window's transposition, -2 when it is not a number. */
export function currentTranspose(win) {
  const t = Number(win.__instrumentTransposeSemis);
  return Number.isFinite(t) ? t : SAX_BASE_TRANSPOSE;
}
