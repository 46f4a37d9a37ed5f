import { test } from 'node:test';
import assert from 'node:assert/strict';
import { normalizePrompt, parseFeatures } from '../../src/generator/prompt.js';
import { pickFamily } from '../../src/generator/style.js';
import {
  __aiDifficultyFromBpm,
  __aiNormalizeDifficulty,
  chooseBpm,
  chooseKey,
  pickScaleId,
} from '../../src/generator/tempo_key.js';

const LOW = () => 0;
const HIGH = () => 1 - 2 ** -32;

/** A generator that hands out the given draws and counts them. */
function scripted(draws) {
  const rng = () => {
    rng.used += 1;
    return draws[rng.used - 1];
  };
  rng.used = 0;
  return rng;
}

function tempoRange(text, energy = 'auto', difficulty = '') {
  const norm = normalizePrompt(text);
  const family = pickFamily(norm, parseFeatures(norm));
  return [chooseBpm(norm, family, LOW, energy, difficulty), chooseBpm(norm, family, HIGH, energy, difficulty)];
}

test('tempo ranges shaped by family, words, decade and energy', () => {
  const cases = [
    ['rock', [110, 160]],
    ['rock 80s', [115, 170]],
    ['bigband swing', [160, 240]],
    ['manouche', [180, 240]],
    ['lofi', [65, 90]],
    ['lofi chill', [50, 80], 'chill'],
    ['silent night', [75, 110]],
    ['metal', [145, 230], 'aggressive'],
    ['jazz ballad', [90, 125]],
    ['bebop', [200, 260]],
    ['hiphop 90s', [78, 100]],
    ['rap ballad', [60, 95]],
    ['salsa', [155, 205]],
    ['baladi', [80, 105]],
    ['arabic', [90, 125]],
    ['polka', [120, 170]],
    ['ghazal', [60, 88]],
    ['hora', [120, 170]],
    ['bluegrass', [140, 190]],
    ['country love song', [60, 95]],
    ['pop love song', [60, 95]],
    ['funk 70s', [95, 125]],
    ['soul', [85, 115]],
    ['modal slow', [60, 100]],
    ['smooth jazz', [70, 110]],
    ['fusion', [105, 165]],
    ['baroque', [80, 130]],
    ['classical', [60, 125]],
    ['slow blues', [55, 85]],
    ['jump blues', [150, 210]],
    ['fast punk', [210, 230]],
    ['nothing', [95, 130]],
    ['trance chill', [115, 135], 'chill'],
    ['pop', [100, 140], 'aggressive'],
    ['jump blues aggressive', [155, 220], 'aggressive'],
    ['dnb aggressive', [170, 190], 'aggressive'],
  ];
  for (const [text, want, energy] of cases) assert.deepEqual(tempoRange(text, energy), want, text);
});

test('the prompt tempo wins and draws nothing; a locked level replaces the shaped range', () => {
  const norm = normalizePrompt('rock 120 bpm');
  const rng = scripted([]);
  assert.equal(chooseBpm(norm, 'ROCK_STRAIGHT', rng, 'auto', 'hard'), 120);
  assert.equal(rng.used, 0);
  assert.deepEqual(tempoRange('rock', 'auto', 'easy'), [40, 100]);
  assert.deepEqual(tempoRange('rock', 'chill', ' Hard '), [136, 260]);
  assert.deepEqual(tempoRange('rock', 'auto', 'extreme'), [110, 160]);
});

test('key choice: prompt key, family mode, mode words, flip draw and pool', () => {
  const cases = [
    ['a named key draws nothing', 'jazz in f#m', [], { pc: 6, name: 'F#m', mode: 'minor' }],
    ['rock: minor pool, one draw', 'rock', [0.99], { pc: 6, name: 'F#m', mode: 'minor' }],
    ['pop: flip draw under 0.18 makes it minor', 'pop', [0.17, 0.5], { pc: 1, name: 'C#m', mode: 'minor' }],
    ['pop: flip draw at 0.18 keeps major', 'pop', [0.18, 0.4], { pc: 9, name: 'A', mode: 'major' }],
    ['pop with a mode word: no flip draw', 'pop major', [0.4], { pc: 9, name: 'A', mode: 'major' }],
    ['minor wins over major', 'classical major minor', [0], { pc: 9, name: 'Am', mode: 'minor' }],
    ['classical without a mode word is major, default pool', 'classical', [0.99], { pc: 3, name: 'Eb', mode: 'major' }],
    ['jazz modal: default minor pool', 'modal', [0.7], { pc: 10, name: 'Bbm', mode: 'minor' }],
    ['trap minor pool', 'trap', [0.5], { pc: 8, name: 'Abm', mode: 'minor' }],
    ['western major pool', 'western', [0], { pc: 4, name: 'E', mode: 'major' }],
  ];
  for (const [label, text, draws, want] of cases) {
    const norm = normalizePrompt(text);
    const rng = scripted(draws);
    assert.deepEqual(chooseKey(norm, pickFamily(norm, parseFeatures(norm)), parseFeatures(norm), rng), want, label);
    assert.equal(rng.used, draws.length, `${label}: draws`);
  }
  assert.deepEqual(chooseKey('', 'NOT_A_FAMILY', {}, scripted([0])), { pc: 9, name: 'Am', mode: 'minor' });
});

test('special scales', () => {
  const cases = [
    ['klezmer', 'WORLD_KLEZMER', 'Klezmer_Freygish', 'hijaz'],
    ['polka', 'WORLD_SLAVIC', 'Slavic_Polka', 'major'],
    ['byzantine rock', 'ROCK_STRAIGHT', 'ROCK_STRAIGHT', 'double_harmonic'],
    ['hungarian', 'POP_MAINSTREAM', 'POP_MAINSTREAM', 'hungarian_minor'],
    ['persian', 'WORLD_ARABIC', 'Oriental_Persian', 'double_harmonic'],
    ['baladi', 'WORLD_ARABIC', 'Arabic_Baladi', 'bayati_approx'],
    ['arabic', 'WORLD_ARABIC', 'Arabic_Maqsum', 'hijaz'],
    ['rachenitsa', 'WORLD_BALKAN', 'Balkan_Rachenitsa', 'ukrainian_dorian'],
    ['balkan', 'WORLD_BALKAN', 'Balkan_BrassBand', 'hungarian_minor'],
    ['ukrainian', 'WORLD_SLAVIC', 'Slavic_UkrainianDance', 'ukrainian_dorian'],
    ['balalaika', 'WORLD_SLAVIC', 'Slavic_Polka', 'major'],
    ['slavic balalaika', 'WORLD_SLAVIC', 'Slavic_X', 'harmonic_minor'],
    ['slavic', 'WORLD_SLAVIC', 'Slavic_X', 'minor'],
    ['ghazal', 'WORLD_INDIAN', 'Indian_Ghazal', 'minor'],
    ['raga', 'WORLD_INDIAN', 'Indian_RagaDrone', 'kalyan_approx'],
    ['bhangra', 'WORLD_INDIAN', 'Indian_Bhangra', 'major'],
    ['indian', 'WORLD_INDIAN', 'Indian_Fusion', 'kafi_approx'],
    ['rock', 'ROCK_STRAIGHT', 'ROCK_STRAIGHT', null],
  ];
  for (const [text, family, preset, want] of cases) {
    assert.equal(pickScaleId(normalizePrompt(text), family, preset), want, text);
  }
});

test('difficulty levels', () => {
  const byBpm = [
    [100, 'easy'],
    [101, 'normal'],
    [135, 'normal'],
    [136, 'hard'],
    [40, 'easy'],
    [0, 'normal'],
    [-5, 'normal'],
    [NaN, 'normal'],
    [Infinity, 'normal'],
    ['120', 'normal'],
  ];
  for (const [bpm, want] of byBpm) assert.equal(__aiDifficultyFromBpm(bpm), want, String(bpm));
  const levels = [
    [' Easy ', 'easy'],
    ['HARD', 'hard'],
    ['medium', ''],
    [undefined, ''],
    ['normal', 'normal'],
  ];
  for (const [level, want] of levels) assert.equal(__aiNormalizeDifficulty(level), want, String(level));
});
