// Hand-made configurations and song forms for the lead tests, drawn from a small random start.
import { mulberry32, pickInt } from '../../../../src/generator/primitives.js';

export const FAMILIES = [
  'AMBIENT_PAD',
  'BREAKBEAT',
  'CINEMATIC_SCORE',
  'CLASSICAL',
  'DISCO_4OTF',
  'DNB',
  'DUBSTEP',
  'EDM_HOUSE_TECHNO',
  'FUNK',
  'HIPHOP_BOOMBAP',
  'JAZZ_FUSION',
  'JAZZ_LATIN',
  'JAZZ_MODAL',
  'JAZZ_SWING',
  'LOFI',
  'METAL',
  'POP_MAINSTREAM',
  'POP_SYNTH',
  'PUNK',
  'REGGAE_ONE_DROP',
  'RNB',
  'ROCK_SHUFFLE',
  'ROCK_STRAIGHT',
  'TRANCE',
  'TRAP_HALFTIME',
  'WESTERN',
  'WORLD_ARABIC',
  'WORLD_BALKAN',
  'WORLD_INDIAN',
  'WORLD_KLEZMER',
  'WORLD_SLAVIC',
];

const SCALES = {
  major: 'major',
  minor: 'minor',
  WORLD_ARABIC: 'hijaz',
  WORLD_BALKAN: 'ukrainian_dorian',
  WORLD_INDIAN: 'kalyan_approx',
  WORLD_KLEZMER: 'double_harmonic',
  WORLD_SLAVIC: 'harmonic_minor',
};

/** A "song" form by hand: intro, verse, chorus, optional solo and outro, one role per bar. */
export function songPlan(bars, seed, soloBars) {
  const roles = [];
  const push = (role, n) => {
    for (let i = 0; i < n && roles.length < bars; i += 1) roles.push(role);
  };
  push('intro', 4);
  push('verse', 8);
  push('chorus', 8);
  const soloStart = roles.length < bars ? roles.length : null;
  push('solo', soloBars);
  const soloEnd = soloStart !== null && roles.length > soloStart ? roles.length : null;
  while (roles.length < bars) push(roles.length % 16 < 8 ? 'verse' : 'chorus', 1);
  return { bars, roles, soloStartBar: soloEnd ? soloStart : null, soloEndBar: soloEnd, seed };
}

const pick = (rng, list) => list[pickInt(rng, 0, list.length - 1)];

/** One configuration of the given family from a random start value; its progression comes with it. */
export function randomConfig(family, start) {
  const rng = mulberry32(start);
  const mode = rng() < 0.5 ? 'major' : 'minor';
  const structure = pick(rng, ['auto', '12-bar', 'aaba', 'verse-chorus', 'song', 'song']);
  const lengthBars = structure === 'song' ? pickInt(rng, 24, 64) : pick(rng, [1, 2, 3, 4, 8, 12, 16, 24, 32]);
  const solo = pick(rng, ['', ' solo', ' no solo', ' blues', '']);
  const cfg = {
    family,
    preset: family,
    norm: `${family.toLowerCase().replace(/_/g, ' ')}${solo}`,
    seed: (start * 2654435761) >>> 0,
    bpm: pickInt(rng, 60, 230),
    key: { pc: pickInt(rng, 0, 11), mode, name: 'X' },
    scaleId: SCALES[family] ?? mode,
    lengthBars,
    structure,
    feel: pick(rng, ['auto', 'straight', 'swing', 'shuffle', 'swing8']),
    energy: pick(rng, ['auto', 'chill', 'normal', 'aggressive']),
    complexity: pick(rng, ['auto', 'simple', 'medium', 'busy']),
    soloTarget: pick(rng, [null, null, 'lead', 'piano']),
    aiDifficulty: pick(rng, ['easy', 'normal', 'hard', '']),
  };
  if (rng() < 0.15) cfg._forceLeadSolo = rng() < 0.5;
  if (structure === 'song') cfg._songPlan = songPlan(lengthBars, cfg.seed, pickInt(rng, 0, 16));
  const progression = Array.from({ length: lengthBars }, () => pickInt(rng, 1, 7));
  return { cfg, progression, rngStart: (start ^ 0x5bd1e995) >>> 0 };
}
