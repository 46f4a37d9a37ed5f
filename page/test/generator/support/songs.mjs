// Songs for the part tests and the benchmark: one configuration per family and preset, and its parts.
import { FAMILIES, PRESETS_BY_FAMILY } from '../../../src/generator/data/families.js';
import { buildBass } from '../../../src/generator/bass.js';
import { buildChords } from '../../../src/generator/chords.js';
import { buildDrums } from '../../../src/generator/drums.js';
import { buildPianoComp } from '../../../src/generator/piano_comp.js';
import { buildPianoSolo } from '../../../src/generator/piano_solo.js';
import { fnv1a, mulberry32 } from '../../../src/generator/primitives.js';
import { applyCadence, buildProgression } from '../../../src/generator/progression.js';

export const FAMILY_CODES = Object.keys(FAMILIES);

/** Family and preset pairs: every family with its own code, then every substyle under the family that owns it. */
export function styles() {
  const pairs = FAMILY_CODES.map((f) => [f, f]);
  for (const [f, presets] of Object.entries(PRESETS_BY_FAMILY)) {
    const family = f === 'LOVE_SONGS' ? 'RNB' : f;
    for (const p of presets) pairs.push([family, p]);
  }
  return pairs;
}

const CHORD_INSTRUMENTS = ['piano', 'guitar_clean', 'pad', 'organ', 'epiano1', 'clav', 'acoustic_guitar', 'strings'];

export function songConfig(family, preset, seed, over = {}) {
  return {
    family,
    preset,
    norm: `${preset.toLowerCase().replace(/_/g, ' ')} ${family.toLowerCase().replace(/_/g, ' ')}`,
    lengthBars: 16,
    structure: ['auto', 'verse-chorus', 'aaba', 'song'][seed % 4],
    seed,
    structureSeed: seed * 7 + 1,
    key: { pc: seed % 12, mode: seed % 2 ? 'minor' : 'major' },
    scaleId: null,
    energy: ['chill', 'normal', 'aggressive'][seed % 3],
    complexity: ['simple', 'medium', 'busy'][(seed >> 1) % 3],
    feel: ['auto', 'swing', 'shuffle', 'double-time', 'half-time'][seed % 5],
    features: {},
    chordInstrument: CHORD_INSTRUMENTS[seed % CHORD_INSTRUMENTS.length],
    grooveSeed: fnv1a(`g|${seed}`),
    percSeed: fnv1a(`p|${seed}`),
    ...over,
  };
}

export const BUILDERS = {
  drums: (cfg) => buildDrums(cfg, mulberry32(fnv1a(`drums|${cfg.seed}`)), 480),
  bass: (cfg, prog) => buildBass(cfg, mulberry32(fnv1a(`bass|${cfg.seed}`)), 480, prog),
  chords: (cfg, prog) => buildChords(cfg, mulberry32(fnv1a(`chords|${cfg.seed}`)), 480, prog),
  pianoComp: (cfg, prog) => buildPianoComp(cfg, mulberry32(fnv1a(`comp|${cfg.seed}`)), 480, prog),
  pianoSolo: (cfg, prog) => buildPianoSolo(cfg, mulberry32(fnv1a(`solo|${cfg.seed}`)), 480, prog),
};

export function progressionOf(cfg) {
  return applyCadence(buildProgression(cfg, mulberry32(cfg.seed)));
}

/** Hash of every part of one song, for pinning the parts against unintended change. */
export function partDigests(cfg) {
  const prog = progressionOf(cfg);
  return Object.fromEntries(
    Object.entries(BUILDERS).map(([name, build]) => [name, fnv1a(JSON.stringify(build({ ...cfg }, prog)))]),
  );
}
