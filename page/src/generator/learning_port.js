// What the generator asks of the learning store, through one small port. Until a store is bound the port answers
// "no learning": tuning seeds 0 and every learned bias 0, exactly what an empty store answers.
import { attempt, report } from '../core/report.js';

export const LEARN_ASPECTS = Object.freeze([
  'overall',
  'drums_groove',
  'drums_pattern',
  'perc_layer',
  'bass',
  'bass_pattern',
  'chords',
  'chords_rhythm',
  'lead',
  'solo_phrasing',
  'solo_spaces',
  'structure',
  'mix_balance',
  'sound_realism',
]);
export const TUNE_SEED_NAMES = Object.freeze(['base', 'drums', 'perc', 'bass', 'chords', 'solo', 'structure', 'mix']);

let store = null;

/**
 * Binds the learning store: `baseSeed(styleKey)` gives the `base` tuning seed for an automatic song seed,
 * `applyCfg(cfg, preview)` writes the learned fields into a configuration, `advanceBase(styleKey)` moves the style's
 * and the global `base` values on by one (a new idea), and `queueFeedback(cfg)` asks for the player's ratings of a
 * generated song. `null` unbinds it.
 */
export function bindLearningStore(next) {
  store = next;
}

/** The learning style key of a configuration-like record (family, preset, feel, decade). */
export function learningStyleKey(cfg) {
  try {
    const family = String(cfg?.family ?? '').toUpperCase() || 'UNKNOWN';
    const preset = String(cfg?.preset ?? '').trim() || 'DEFAULT';
    let key = `${family}|${preset}`;
    for (const extra of [cfg?.feel, cfg?.decade]) {
      const text = String(extra ?? '').trim();
      if (text !== '') key += `|${text}`;
    }
    return key;
  } catch {
    /* a configuration that cannot be read keys the default bucket */
    return 'UNKNOWN|DEFAULT';
  }
}

/** The `base` tuning seed for a style key, unsigned 32-bit; 0 without a store or when it cannot be read. */
export function learningBaseSeed(styleKey) {
  if (!store) return 0;
  try {
    return Number(store.baseSeed(styleKey)) >>> 0;
  } catch (error) {
    report('learning store read', error);
    return 0;
  }
}

function applyNoLearning(cfg) {
  cfg.__tvLearnKey = learningStyleKey(cfg);
  cfg.__tvLearn = Object.fromEntries(LEARN_ASPECTS.map((a) => [a, 0]));
  cfg.__tvLearnCount = 0;
  cfg.__tvTuneSeeds = Object.fromEntries(TUNE_SEED_NAMES.map((s) => [s, 0]));
}

/** Adds the learned fields to a configuration; a failing store leaves the configuration without them. */
export function applyLearning(cfg, preview) {
  if (!store) {
    applyNoLearning(cfg);
    return cfg;
  }
  try {
    store.applyCfg(cfg, preview);
  } catch (error) {
    report('learning store apply', error);
  }
  return cfg;
}

/** A new idea: the style's and the global bucket's `base` values move on by one; nothing without a store. */
export function learningAdvanceBase(styleKey) {
  if (store) attempt('learning store new idea', () => store.advanceBase(styleKey));
}

/** Hands a generated song's configuration to the feedback learning; nothing without a store. */
export function learningQueueFeedback(cfg) {
  if (store) attempt('learning store feedback', () => store.queueFeedback(cfg));
}
