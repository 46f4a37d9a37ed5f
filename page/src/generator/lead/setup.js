// One lead build's set-up: difficulty, the vibrato generator, the solo window, the pitch pool, tonic and range.
import { LEAD_DIFF_PROFILES } from './data/difficulty.js';
import { energyLevel, fnv1a, getScaleIntervals, getSongPlan, hasWord, mulberry32, pcToMidi } from './deps.js';
import { familySet, isWorld } from './style.js';
import { report } from '../../core/report.js';

const PENT_MINOR = [0, 3, 5, 7, 10];
const PENT_MAJOR = [0, 2, 4, 7, 9];
const BLUES = [0, 3, 5, 6, 7, 10];
const MAJOR = [0, 2, 4, 5, 7, 9, 11];
const MINOR = [0, 2, 3, 5, 7, 8, 10];
const DIATONIC_POP = familySet(
  'POP_MAINSTREAM POP_SYNTH RNB LOFI HIPHOP_BOOMBAP TRAP_HALFTIME TRANCE BREAKBEAT DNB ' +
    'DUBSTEP EDM_HOUSE_TECHNO DISCO_4OTF CINEMATIC_SCORE AMBIENT_PAD',
);
const DIATONIC_JAZZ = familySet('JAZZ_SWING JAZZ_LATIN CLASSICAL JAZZ_MODAL JAZZ_FUSION');
const NO_TOP_OPEN = familySet('CLASSICAL HIPHOP_BOOMBAP TRAP_HALFTIME LOFI RNB');
const TOP_OPEN_WORDS = [
  'jazz',
  'fusion',
  'funk',
  'rock',
  'metal',
  'pop',
  'latin',
  'salsa',
  'merengue',
  'reggaeton',
  'rumba',
  'blues',
];

/** The difficulty level of a configuration: its locked level, else by tempo. */
export function leadDifficultyForCfg(cfg) {
  try {
    const locked = String(cfg.aiDifficulty ?? '')
      .trim()
      .toLowerCase();
    if (locked === 'easy' || locked === 'normal' || locked === 'hard') return locked;
    const bpm = cfg.bpm;
    if (typeof bpm !== 'number' || !(bpm > 0)) return 'normal';
    return bpm <= 100 ? 'easy' : bpm <= 135 ? 'normal' : 'hard';
  } catch (error) {
    report('lead difficulty', error);
    return 'normal';
  }
}

export const leadDifficultyProfile = (cfg) =>
  LEAD_DIFF_PROFILES[leadDifficultyForCfg(cfg)] ?? LEAD_DIFF_PROFILES.normal;

const saysNoSolo = (norm) => hasWord(norm, 'no solo');

export function soloRequestedFor(cfg) {
  if (typeof cfg._forceLeadSolo === 'boolean') return cfg._forceLeadSolo;
  if (cfg.soloTarget === 'piano') return false;
  if (cfg.soloTarget === 'lead') return true;
  const norm = cfg.norm ?? '';
  if (saysNoSolo(norm)) return false;
  return hasWord(norm, 'solo');
}

/** The song form's solo section, when the form has one and the lead may play it. */
export function songSoloWindow(cfg) {
  const plan = cfg.structure === 'song' ? getSongPlan(cfg) : null;
  const a = plan?.soloStartBar ?? -1;
  const b = plan?.soloEndBar ?? -1;
  const enabled = a !== null && a >= 0 && b > a && cfg.soloTarget !== 'piano' && !saysNoSolo(cfg.norm ?? '');
  return { plan, a: a ?? -1, b: b ?? -1, enabled };
}

export function leadPool(cfg) {
  const fam = cfg.family ?? '';
  const minorKey = cfg.key?.mode === 'minor';
  let pool = minorKey ? PENT_MINOR : PENT_MAJOR;
  const diatonic = minorKey ? MINOR : MAJOR;
  if (DIATONIC_POP.has(fam)) pool = diatonic;
  if (fam === 'ROCK_SHUFFLE' || cfg.feel === 'shuffle') pool = BLUES;
  if (DIATONIC_JAZZ.has(fam)) pool = diatonic;
  if (isWorld(fam)) {
    const scale = getScaleIntervals(cfg);
    if (scale.length >= 5) pool = scale;
    if (fam === 'WORLD_INDIAN' && (cfg.preset === 'Indian_RagaDrone' || cfg.preset === 'Indian_Ghazal')) {
      const open = pool.filter((s) => [0, 2, 5, 7, 9].includes(s));
      if (open.length >= 4) pool = open;
    }
  }
  return [...pool];
}

/** The lowest lead note: one octave above the viewer's lowest octave, within 45..60 (48 by default). */
export function rangeBottom(minOct) {
  const v = (Number(minOct) + 1) * 12;
  return Number.isFinite(v) ? Math.max(45, Math.min(60, v)) : 48;
}

/** Whether the lead's top may open to 84: one draw, only for a lively solo outside the quiet families. */
export function opensTop(cfg, rng, soloRequested) {
  if (!soloRequested || energyLevel(cfg) < 1 || NO_TOP_OPEN.has(cfg.family ?? '')) return false;
  const norm = cfg.norm ?? '';
  return rng() < (TOP_OPEN_WORDS.some((w) => hasWord(norm, w)) ? 0.62 : 0.48);
}

export function createSetup(cfg, rng, ppq, options = {}) {
  const seed = cfg.seed >>> 0;
  const solo = songSoloWindow(cfg);
  const soloRequested = soloRequestedFor(cfg);
  const pool = leadPool(cfg);
  const distinct = [...new Set(pool)].sort((a, b) => a - b);
  const range = { min: rangeBottom(options.minOct ?? 3), max: 81 };
  if (opensTop(cfg, rng, soloRequested)) range.max = 84;
  return {
    cfg,
    rng,
    ppq,
    bar: 4 * ppq,
    bars: cfg.lengthBars,
    notes: [],
    fam: cfg.family ?? '',
    seed,
    diffLevel: leadDifficultyForCfg(cfg),
    diff: leadDifficultyProfile(cfg),
    vibRng: mulberry32(fnv1a(`leadVib|${seed}|${cfg.family ?? ''}|${cfg.preset ?? ''}`)),
    songPlan: solo.plan,
    songSoloA: solo.a,
    songSoloB: solo.b,
    songSoloEnabled: solo.enabled,
    soloRequested,
    pool,
    poolSorted: distinct.length ? distinct : [0, 2, 4, 7, 9],
    tonic: pcToMidi(cfg.key?.pc ?? 0, 4),
    range,
    scale: getScaleIntervals(cfg),
  };
}
