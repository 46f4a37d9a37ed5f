// Tempo, key and scale of a song when the prompt does not name them, and the difficulty levels by tempo.
import { FAMILIES } from './data/families.js';
import { LETTER_PCS } from './data/prompt_words.js';
import {
  __AI_DIFF_RANGES,
  COUNTRY_TEMPO_RULES,
  DEFAULT_POOLS,
  DEFAULT_TEMPO_RANGE,
  FAMILY_TEMPO_RULES,
  KEY_POOLS,
  MODE_FLIP_FAMILIES,
} from './data/tempo_keys.js';
import { clamp, pickInt } from './primitives.js';
import { parseBpm, parseDecade, parseKey } from './prompt.js';
import { isLoveSong } from './style.js';
import { anyContains, anyWord } from './words.js';

export { __AI_DIFF_RANGES };

const text = (v) => (v === undefined || v === null ? '' : String(v));

function rangeFrom(lines, n) {
  for (const [needles, lo, hi] of lines) {
    if (needles.length === 0 || anyContains(n, needles)) {
      return [lo, hi];
    }
  }
  return null;
}

/** The family's tempo range shaped by the prompt's words, the decade and the energy. */
export function shapedTempoRange(norm, family, energy) {
  const n = text(norm);
  const decade = parseDecade(n);
  const base = FAMILIES[family];
  let [lo, hi] = base ? [base.lo, base.hi] : DEFAULT_TEMPO_RANGE;
  const set = (range) => {
    if (range) {
      [lo, hi] = range;
    }
  };
  if (decade === 80 && (family === 'POP_SYNTH' || family === 'ROCK_STRAIGHT')) [lo, hi] = [lo + 5, hi + 10];
  if (decade === 90 && family === 'HIPHOP_BOOMBAP') [lo, hi] = [lo - 2, hi - 2];
  if (anyContains(n, ['ballad', 'slow', 'lent'])) {
    hi = Math.min(hi, lo + 15);
    lo = Math.max(40, lo - 20);
  }
  if (
    ['JAZZ_LATIN', 'WORLD_ARABIC', 'WORLD_BALKAN', 'WORLD_SLAVIC', 'WORLD_INDIAN', 'WORLD_KLEZMER'].includes(family)
  ) {
    set(rangeFrom(FAMILY_TEMPO_RULES[family], n));
  }
  if (family === 'WESTERN' || anyContains(n, ['country', 'americana', 'bluegrass'])) {
    set(rangeFrom(COUNTRY_TEMPO_RULES, n));
  }
  if (isLoveSong(n)) [lo, hi] = [Math.min(lo, 60), Math.min(hi, 95)];
  if (family === 'FUNK') {
    if (anyContains(n, ['soul', 'motown'])) [lo, hi] = [85, 115];
    if (n.includes('funk') && (decade === 70 || n.includes('70s'))) [lo, hi] = [95, 125];
  }
  if (family === 'JAZZ_SWING') set(rangeFrom(FAMILY_TEMPO_RULES.JAZZ_SWING, n));
  if (family === 'JAZZ_MODAL' && n.includes('slow')) [lo, hi] = [60, 100];
  if (family === 'JAZZ_FUSION') {
    [lo, hi] = n.includes('smooth') ? [70, 110] : [Math.max(lo, 105), Math.min(hi, 165)];
  }
  if (family === 'CLASSICAL') set(rangeFrom(FAMILY_TEMPO_RULES.CLASSICAL, n));
  if (family === 'ROCK_SHUFFLE') {
    if (n.includes('slow')) [lo, hi] = [55, 85];
    if (n.includes('jump')) [lo, hi] = [150, 210];
  }
  if (anyContains(n, ['fast', 'rapide', 'upbeat'])) lo = Math.max(lo, hi - 20);
  if (energy === 'chill') {
    lo = Math.max(40, lo - 15);
    hi = Math.max(lo + 10, hi - 10);
  } else if (energy === 'aggressive') {
    lo += 5;
    hi = Math.min(260, hi + 10);
  }
  return [lo, hi];
}

/** Draws once, unless the prompt names the tempo (then nothing is drawn). */
export function chooseBpm(norm, family, rng, energy, difficulty) {
  const fromPrompt = parseBpm(norm);
  if (fromPrompt !== null) {
    return clamp(fromPrompt, 40, 260);
  }
  const level = __aiNormalizeDifficulty(difficulty);
  const [lo, hi] = level ? __AI_DIFF_RANGES[level] : shapedTempoRange(norm, family, energy);
  return pickInt(rng, lo, hi);
}

function keyOfName(name, mode) {
  const shift = name[1] === '#' ? 1 : name[1] === 'b' ? -1 : 0;
  return { pc: (LETTER_PCS[name[0].toLowerCase()] + shift + 12) % 12, name, mode };
}

export function chooseKey(norm, family, features, rng) {
  const n = text(norm);
  const named = parseKey(n);
  if (named) {
    return named;
  }
  let mode = FAMILIES[family]?.mode ?? 'minor';
  const saysMajor = anyWord(n, ['major', 'maj', 'majeur']);
  const saysMinor = anyWord(n, ['minor', 'min', 'mineur']);
  if (saysMajor) mode = 'major';
  if (saysMinor) mode = 'minor';
  if (!saysMajor && !saysMinor && MODE_FLIP_FAMILIES.includes(family) && rng() < 0.18) {
    mode = mode === 'major' ? 'minor' : 'major';
  }
  const pool = (KEY_POOLS[family] ?? DEFAULT_POOLS)[mode === 'major' ? 0 : 1];
  const index = clamp(Math.floor(rng() * pool.length), 0, pool.length - 1);
  return keyOfName(pool[index], mode);
}

export function pickScaleId(norm, family, preset) {
  const n = text(norm);
  if (anyContains(n, ['double harmonic', 'byzantine'])) return 'double_harmonic';
  if (n.includes('hungarian')) return 'hungarian_minor';
  if (anyContains(n, ['hijaz', 'hicaz', 'freygish'])) return 'hijaz';
  if (n.includes('bayati')) return 'bayati_approx';
  switch (family) {
    case 'WORLD_ARABIC':
      if (preset === 'Oriental_Persian' || anyContains(n, ['persian', 'iran'])) return 'double_harmonic';
      return preset === 'Arabic_Baladi' ? 'bayati_approx' : 'hijaz';
    case 'WORLD_KLEZMER':
      return 'hijaz';
    case 'WORLD_BALKAN':
      return preset === 'Balkan_Rachenitsa' ? 'ukrainian_dorian' : 'hungarian_minor';
    case 'WORLD_SLAVIC':
      if (preset === 'Slavic_Polka') return 'major';
      if (preset === 'Slavic_UkrainianDance') return 'ukrainian_dorian';
      if (preset === 'Slavic_RussianFolk' || anyContains(n, ['russian', 'balalaika'])) return 'harmonic_minor';
      return 'minor';
    case 'WORLD_INDIAN':
      if (preset === 'Indian_Ghazal') return 'minor';
      if (preset === 'Indian_RagaDrone') return 'kalyan_approx';
      return preset === 'Indian_Bhangra' ? 'major' : 'kafi_approx';
    default:
      return null;
  }
}

export function __aiNormalizeDifficulty(level) {
  const l = text(level).trim().toLowerCase();
  return Object.hasOwn(__AI_DIFF_RANGES, l) ? l : '';
}

export function __aiDifficultyFromBpm(bpm) {
  if (typeof bpm !== 'number' || !Number.isFinite(bpm) || bpm <= 0) return 'normal';
  if (bpm <= 100) return 'easy';
  return bpm <= 135 ? 'normal' : 'hard';
}
