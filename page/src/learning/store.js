// The feedback learning store: every saved rating set of a generated song goes into the global bucket and the
// bucket of the song's learning style key. One in-memory copy per page, written back to local storage on save.
import { LEARN_ASPECTS, TUNE_SEED_NAMES, learningStyleKey } from '../generator/learning_port.js';
import { downloadText } from '../core/download.js';
import { isObject, readJsonObject, removeKey, writeKey } from './storage.js';
import { migrateV1 } from './store_migrate.js';

export const STORE_KEY = 'tv_ai_learn_v1';
export const EXPORT_NAME = 'tovalune_jam_generator_feedback.json';
export const STORE_VERSION = 2;

/** The tuning seed a thumbs-down on each aspect advances. */
export const ASPECT_TO_SEED = Object.freeze({
  overall: 'base',
  drums_groove: 'drums',
  drums_pattern: 'drums',
  perc_layer: 'perc',
  bass: 'bass',
  bass_pattern: 'bass',
  chords: 'chords',
  chords_rhythm: 'chords',
  lead: 'solo',
  solo_phrasing: 'solo',
  solo_spaces: 'solo',
  structure: 'structure',
  mix_balance: 'mix',
  sound_realism: 'mix',
});

const copies = new WeakMap();

export function defaultSeeds() {
  return Object.fromEntries(TUNE_SEED_NAMES.map((s) => [s, 0]));
}

/** Completes the bucket's seeds (creating them when missing) and answers them; fresh zero seeds on a failure. */
export function ensureSeeds(bucket) {
  try {
    const b = isObject(bucket) ? bucket : { n: 0, sum: {} };
    if (!isObject(b.seeds)) b.seeds = {};
    for (const s of TUNE_SEED_NAMES) if (b.seeds[s] === undefined || b.seeds[s] === null) b.seeds[s] = 0;
    return b.seeds;
  } catch {
    /* a frozen or odd bucket: the caller works on zero seeds */
    return defaultSeeds();
  }
}

const emptyBucket = () => ({ n: 0, sum: {}, seeds: defaultSeeds() });

function freshStore() {
  return { v: STORE_VERSION, updated: Date.now(), global: emptyBucket(), styles: {} };
}

function normalise(store) {
  if (store.v === undefined || store.v === null) store.v = 1;
  if (!isObject(store.global)) store.global = { n: 0, sum: {} };
  if (!isObject(store.styles)) store.styles = {};
  if (Math.trunc(Number(store.v)) < STORE_VERSION || Number.isNaN(Number(store.v))) {
    migrateV1(store, ensureSeeds);
  } else {
    ensureSeeds(store.global);
    for (const bucket of Object.values(store.styles)) if (isObject(bucket)) ensureSeeds(bucket);
  }
  return store;
}

export function loadStore(win) {
  if (copies.has(win)) return copies.get(win);
  const stored = readJsonObject(win, STORE_KEY);
  const store = stored ? normalise(stored) : freshStore();
  copies.set(win, store);
  return store;
}

export function saveStore(win, store) {
  store.updated = Date.now();
  copies.set(win, store);
  writeKey(win, STORE_KEY, JSON.stringify(store));
}

/** Removes the stored key and drops the in-memory copy: the next load starts a fresh store. */
export function resetStore(win) {
  removeKey(win, STORE_KEY);
  copies.delete(win);
}

const bucketMean = (bucket, n, aspect) => {
  if (n === 0) return 0;
  const q = Number(bucket.sum?.[aspect] ?? 0) / n;
  return Number.isFinite(q) ? Math.min(1, Math.max(-1, q)) : 0;
};

/** Writes the learned means and tuning seeds of the configuration's bucket into `cfg`; answers `cfg`. */
export function applyStoreToCfg(win, cfg) {
  try {
    const store = loadStore(win);
    const key = learningStyleKey(cfg);
    const style = isObject(store.styles?.[key]) ? store.styles[key] : null;
    const source = style ?? store.global;
    const n = Math.trunc(Number(source?.n ?? 0)) || 0;
    const learn = Object.fromEntries(LEARN_ASPECTS.map((a) => [a, bucketMean(source, n, a)]));
    let seeds;
    try {
      seeds = ensureSeeds(style && isObject(style.seeds) ? style : store.global);
    } catch {
      /* zero seeds below */
      seeds = defaultSeeds();
    }
    const tune = Object.fromEntries(TUNE_SEED_NAMES.map((s) => [s, Number(seeds[s]) >>> 0]));
    Object.assign(cfg, { __tvLearnKey: key, __tvLearn: learn, __tvLearnCount: n, __tvTuneSeeds: tune });
  } catch {
    /* the configuration goes on without learned fields */
  }
  return cfg;
}

/** The `base` tuning seed the generator salts its automatic seed with: the style bucket's, else the global one's. */
export function baseSeedFor(win, styleKey) {
  const store = loadStore(win);
  const style = store.styles?.[styleKey];
  const bucket = isObject(style) && isObject(style.seeds) ? style : store.global;
  return Number(ensureSeeds(bucket).base) >>> 0;
}

/** A new idea of the style: its bucket's and the global bucket's `base` values move on by one, and are saved. */
export function advanceBaseSeeds(win, styleKey) {
  const store = loadStore(win);
  if (!isObject(store.global)) store.global = emptyBucket();
  if (!isObject(store.styles)) store.styles = {};
  if (!isObject(store.styles[styleKey])) store.styles[styleKey] = emptyBucket();
  for (const seeds of [ensureSeeds(store.global), ensureSeeds(store.styles[styleKey])]) {
    for (const name of TUNE_SEED_NAMES) seeds[name] = (Number(seeds[name]) || 0) >>> 0;
    seeds.base = (seeds.base + 1) >>> 0;
  }
  saveStore(win, store);
}

const bump = (seeds, name, by = 1) => {
  seeds[name] = (Number(seeds[name]) + by) >>> 0;
};

function addChoices(bucket, choices) {
  bucket.n = (Math.trunc(Number(bucket.n)) || 0) + 1;
  if (!isObject(bucket.sum)) bucket.sum = {};
  for (const aspect of LEARN_ASPECTS) {
    if (!(aspect in choices)) continue;
    const c = choices[aspect];
    bucket.sum[aspect] = (Number(bucket.sum[aspect]) || 0) + (c === 1 ? 1 : c === -1 ? -1 : 0);
  }
  for (const [aspect, c] of Object.entries(choices)) {
    if (c === -1 && ASPECT_TO_SEED[aspect]) bump(bucket.seeds, ASPECT_TO_SEED[aspect]);
  }
}

/** Saves one rating set: `choices` maps aspect keys to 1 (thumbs-up) or -1 (thumbs-down). */
export function recordRatings(win, cfg, choices) {
  const store = loadStore(win);
  try {
    const key = learningStyleKey(cfg);
    if (!isObject(store.styles)) store.styles = {};
    if (!isObject(store.global)) store.global = emptyBucket();
    if (!isObject(store.styles[key])) store.styles[key] = emptyBucket();
    const buckets = [store.global, store.styles[key]];
    for (const b of buckets) ensureSeeds(b);
    for (const b of buckets) addChoices(b, isObject(choices) ? choices : {});
  } finally {
    saveStore(win, store);
  }
}

export function exportStoreFile(win) {
  downloadText(win, EXPORT_NAME, JSON.stringify(loadStore(win), null, 2), { type: 'application/json', releaseMs: 250 });
}
