// The automatic mix of a generated song: a target volume per track role from the style, energy and learned
// ratings, a small seeded variation, and the sax-first policy that keeps the lead in front; a learned style moves
// the levels last (mix_learning.js), and the policy holds again for every track when the mix is applied.
import { BALANCED_MIX, FAMILY_MIX, LOVE_MIX, PRESET_MIX } from './data/mix_presets.js';
import { defineBuilder } from './hooks.js';
import { applyLearnedMix } from './mix_learning.js';
import { clamp, fnv1a, mulberry32 } from './primitives.js';

const ROLE_WORDS = [
  ['drums', ['drum', 'perc', 'kick', 'snare', 'hihat', 'hat', 'ride', 'clap', 'beat']],
  ['bass', ['bass']],
  ['piano', ['piano', 'keys', 'keyboard']],
  ['chords', ['chord', 'guitar', 'pad', 'rhythm', 'comp']],
  ['lead', ['lead', 'sax', 'melody', 'solo']],
];

/** The mixer role of a track name: the first group with a word inside the lower-cased name, else "other". */
export function __mmRoleFromName(name) {
  const n = String(name ?? '').toLowerCase();
  return ROLE_WORDS.find(([, words]) => words.some((w) => n.includes(w)))?.[0] ?? 'other';
}

const finiteOr = (v, fallback) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);

/** A volume after the sax-first policy: lead 0.90, drums at most 0.65, bass 0.85..0.95, chords at most 0.50, piano at most 0.55. */
export function __mmApplySaxFirstMixRules(role, value) {
  const v = clamp(finiteOr(value, 0.7), 0, 1);
  switch (String(role ?? '').toLowerCase()) {
    case 'lead':
      return 0.9;
    case 'drums':
      return Math.min(v, 0.65);
    case 'bass':
      return clamp(v, 0.85, 0.95);
    case 'chords':
      return Math.min(v, 0.5);
    case 'piano':
      return Math.min(v, 0.55);
    default:
      return v;
  }
}

const ENERGY_SHIFT = {
  chill: { drums: -0.1, bass: -0.06, chords: 0.04, piano: 0.06, lead: 0.02 },
  aggressive: { drums: 0.06, bass: 0.06, chords: 0.02, piano: -0.06, lead: -0.04 },
};

/** The target mix of a configuration (a fresh object). */
export function __mmPresetForCfg(cfg) {
  const family = String(cfg?.family ?? '').toUpperCase();
  const preset = String(cfg?.preset ?? '');
  const mix = { ...(PRESET_MIX[preset] ?? FAMILY_MIX[family] ?? BALANCED_MIX) };
  const add = (role, d) => {
    mix[role] = clamp(mix[role] + d, 0, 1);
  };
  if (preset === 'Arena_Rock_80s' || (family === 'ROCK_STRAIGHT' && Number(cfg?.decade) === 80)) {
    add('drums', 0.03);
    add('chords', 0.03);
    add('lead', -0.02);
  }
  if (preset.startsWith('Love_')) Object.assign(mix, LOVE_MIX);
  for (const [role, d] of Object.entries(ENERGY_SHIFT[cfg?.energy] ?? {})) add(role, d);
  const learn = cfg?.__tvLearn;
  if (learn && typeof learn === 'object') {
    const l = (k) => finiteOr(learn[k], 0);
    add('bass', 0.04 * l('bass'));
    add('chords', 0.05 * l('chords'));
    add('lead', 0.03 * l('lead'));
    if (l('chords') < -0.15) add('chords', -0.04 * Math.min(1, -l('chords')));
    if (l('overall') < -0.35) add('chords', -0.03 * Math.min(1, -l('overall')));
  }
  for (const role of ['drums', 'bass', 'chords', 'piano', 'lead']) {
    mix[role] = __mmApplySaxFirstMixRules(role, mix[role]);
  }
  mix.other = clamp(mix.other, 0, 1);
  return applyLearnedMix(cfg, mix);
}

const JITTER = { lead: 0.55, drums: 0.8, bass: 0.85, chords: 0.95, piano: 1.1, other: 1.0 };

function rockPianoSpot(cfg, family, name, index) {
  const isRock = family.startsWith('ROCK') || family === 'METAL' || family === 'PUNK';
  if (!isRock) return false;
  const salt = cfg.mixSeed ?? cfg.seed;
  const h = fnv1a(`mmRockPianoFallbackSpot|${family}|${cfg.preset ?? ''}|${name}|${index}|${salt}`);
  return h / 4294967295 < (family === 'PUNK' ? 0.42 : family === 'METAL' ? 0.16 : 0.52);
}

/**
 * The mixer record after the automatic mix of a song whose tracks have `names`: one entry per track with the
 * previous mute switch and the new volume; the viewed track is kept at 0.85 or more.
 */
export function autoMixerState(cfg, names, previous) {
  const mix = __mmPresetForCfg(cfg);
  const family = String(cfg?.family ?? '').toUpperCase();
  const draw = typeof cfg?.mixSeed === 'number' && cfg.mixSeed !== 0 ? mulberry32(cfg.mixSeed) : null;
  const tracks = {};
  names.forEach((name, i) => {
    const role = __mmRoleFromName(name);
    let target = finiteOr(mix[role], finiteOr(mix.other, 0.7));
    if (draw) target = clamp(target + (2 * draw() - 1) * 0.035 * JITTER[role], 0, 1);
    if (role === 'piano' && rockPianoSpot(cfg, family, name, i)) target = 0.55;
    target = __mmApplySaxFirstMixRules(role, target);
    tracks[i] = { mute: Boolean(previous?.tracks?.[i]?.mute), vol: clamp(target, 0, 1) };
  });
  const viewerTrack = previous?.viewerTrack ?? null;
  if (typeof viewerTrack === 'number' && tracks[viewerTrack]) {
    tracks[viewerTrack].vol = Math.max(tracks[viewerTrack].vol, 0.85);
  }
  return { ...(previous ?? {}), viewerTrack, tracks };
}

defineBuilder('mix', __mmPresetForCfg);
