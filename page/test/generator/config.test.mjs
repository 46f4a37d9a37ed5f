import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { buildConfig, seedFromText } from '../../src/generator/config.js';
import { bindLearningStore, learningStyleKey } from '../../src/generator/learning_port.js';
import { fnv1a } from '../../src/generator/primitives.js';
import { builtSongStatusHtml } from '../../src/generator/status_text.js';

afterEach(() => bindLearningStore(null));

const BOXES = { drums: true, bass: true, chords: true, piano: false, lead: true };
const ui = (over = {}) => ({
  tracks: { ...BOXES, ...over.tracks },
  tracksUserSet: { drums: false, ...over.tracksUserSet },
  feel: 'auto',
  energy: 'auto',
  complexity: 'auto',
  mood: 'auto',
  difficulty: '',
  ...over.fields,
});
const ZERO_LEARN = {
  overall: 0,
  drums_groove: 0,
  drums_pattern: 0,
  perc_layer: 0,
  bass: 0,
  bass_pattern: 0,
  chords: 0,
  chords_rhythm: 0,
  lead: 0,
  solo_phrasing: 0,
  solo_spaces: 0,
  structure: 0,
  mix_balance: 0,
  sound_realism: 0,
};
const ZERO_SEEDS = { base: 0, drums: 0, perc: 0, bass: 0, chords: 0, solo: 0, structure: 0, mix: 0 };
const NO_FLAGS = {
  cinematic: false,
  epic: false,
  horror: false,
  western: false,
  classical: false,
  ambient: false,
  noPianoAcc: false,
  noMelody: false,
};

// Worked out by hand from the rules: the prompt names tempo and key, so nothing is drawn; the automatic seed is
// FNV-1a of "rock 80s with sax solo in am 120bpm|ROCK_STRAIGHT|Arena_Rock_80s|auto|80|auto|0", computed apart
// from this code (3492318716).
test('a whole configuration: rock 80s with sax solo in Am 120bpm, automatic seed', () => {
  const cfg = buildConfig('rock 80s with sax solo in Am 120bpm', 16, '', ui(), false);
  assert.deepEqual(cfg, {
    prompt: 'rock 80s with sax solo in Am 120bpm',
    norm: 'rock 80s with sax solo in am 120bpm',
    features: NO_FLAGS,
    family: 'ROCK_STRAIGHT',
    preset: 'Arena_Rock_80s',
    bpm: 120,
    aiDifficulty: 'normal',
    key: { pc: 9, name: 'Am', mode: 'minor' },
    scaleId: 'minor',
    lengthBars: 16,
    seed: 3492318716,
    decade: 80,
    feel: 'auto',
    energy: 'auto',
    complexity: 'auto',
    mood: 'auto',
    structure: 'auto',
    soloTarget: 'lead',
    leadInstrument: 'sax',
    tracks: BOXES,
    chordInstrument: 'guitar_clean',
    noPianoAcc: false,
    __tvLearnKey: 'ROCK_STRAIGHT|Arena_Rock_80s|auto|80',
    __tvLearn: ZERO_LEARN,
    __tvLearnCount: 0,
    __tvTuneSeeds: ZERO_SEEDS,
  });
  assert.equal(
    builtSongStatusHtml(cfg),
    'Style: <b>Rock (80s Arena)</b><br>Key: <b>Am</b> — BPM: <b>120</b> — Bars: <b>16</b><br>' +
      'Feel: <b>Auto</b> — Energy: <b>Auto</b> — Complexity: <b>Auto</b><br>Lead: <b>Sax</b> — Tracks: <b>DBCL</b><br>Seed: <b>3492318716</b>',
  );
});

// Seed 42: mulberry32(42) draws 0.6011037519201636 then 0.44829055899754167 (computed apart from this code).
// Tempo: lo-fi 65-90 with "chill" is 50-80, 50 + floor(0.601 x 31) = 68. Key: lo-fi minor pool Dm Am Em Gm Bbm,
// floor(0.448 x 5) = 2, Em. "piano solo" sends the solo to the piano, which switches the piano part on.
test('a whole configuration: lofi chill piano solo, seed 42', () => {
  const cfg = buildConfig('lofi chill piano solo', 16, ' 42 ', ui(), false);
  assert.deepEqual(cfg, {
    prompt: 'lofi chill piano solo',
    norm: 'lofi chill piano solo',
    features: NO_FLAGS,
    family: 'LOFI',
    preset: 'LOFI',
    bpm: 68,
    aiDifficulty: 'easy',
    key: { pc: 4, name: 'Em', mode: 'minor' },
    scaleId: 'minor',
    lengthBars: 16,
    seed: 42,
    decade: null,
    feel: 'auto',
    energy: 'chill',
    complexity: 'auto',
    mood: 'auto',
    structure: 'auto',
    soloTarget: 'piano',
    leadInstrument: 'sax',
    tracks: { ...BOXES, piano: true },
    chordInstrument: 'piano',
    noPianoAcc: false,
    __tvLearnKey: 'LOFI|LOFI|auto',
    __tvLearn: ZERO_LEARN,
    __tvLearnCount: 0,
    __tvTuneSeeds: ZERO_SEEDS,
  });
  assert.equal(
    builtSongStatusHtml(cfg).split('<br>')[2],
    'Feel: <b>Auto</b> — Energy: <b>Chill</b> — Complexity: <b>Auto</b>',
  );
});

test('seed text', () => {
  const cases = [
    ['42', 42],
    ['-1', 4294967295],
    ['abc', fnv1a('abc')],
    ['0x10', 16],
    ['0b101', 5],
    ['1e3', 1000],
    ['7.9', 7],
    ['4294967301', 5],
    ['12abc', fnv1a('12abc')],
  ];
  for (const [text, want] of cases) assert.equal(seedFromText(text), want, text);
});

test('parts and policies from prompt words and dialog boxes', () => {
  const pick = (c) => [
    c.leadInstrument,
    c.tracks.drums,
    c.tracks.bass,
    c.tracks.chords,
    c.tracks.piano,
    c.tracks.lead,
    c.soloTarget,
  ];
  const cases = [
    ['instrumental', ui(), ['none', true, true, true, false, false, null]],
    ['backing only', ui(), ['none', true, true, true, false, false, null]],
    ['sans melodie', ui(), ['none', true, true, true, false, false, null]],
    ['rock', ui({ tracks: { lead: false } }), ['none', true, true, true, false, false, null]],
    ['jazz no solo', ui(), ['none', true, true, true, false, false, null]],
    ['with piano solo', ui(), ['sax', true, true, true, true, true, 'piano']],
    ['piano solo no piano', ui(), ['sax', true, true, true, false, true, 'piano']],
    ['no keys', ui({ tracks: { piano: true } }), ['sax', true, true, true, false, true, null]],
    ['classical', ui(), ['sax', false, true, true, false, true, null]],
    ['classical with drums', ui(), ['sax', true, true, true, false, true, null]],
    ['classical drums', ui(), ['sax', true, true, true, false, true, null]],
    ['classical drums sans batterie', ui(), ['sax', false, true, true, false, true, null]],
    ['classical', ui({ tracksUserSet: { drums: true } }), ['sax', true, true, true, false, true, null]],
    ['bass only', ui(), ['sax', false, true, true, false, true, null]],
    ['no drums', ui({ tracksUserSet: { drums: true } }), ['sax', true, true, true, false, true, null]],
    ['rock', { tracks: {} }, ['none', true, false, false, false, false, null]],
  ];
  for (const [prompt, dialog, want] of cases) {
    assert.deepEqual(pick(buildConfig(prompt, 16, '1', dialog, false)), want, prompt);
  }
});

test('key, mode and scale', () => {
  const cases = [
    ['c minor', 'Cm', 'minor', 'minor'],
    ['jazz in a minor', 'Am', 'minor', 'minor'],
    ['am major', 'A', 'major', 'major'],
    ['pop in e minor major', 'E', 'major', 'major'],
    ['klezmer in a minor', 'Am', 'minor', 'hijaz'],
    ['polka in dm', 'Dm', 'minor', 'major'],
  ];
  for (const [prompt, name, mode, scaleId] of cases) {
    const c = buildConfig(prompt, 16, '7', ui(), false);
    assert.deepEqual([c.key.name, c.key.mode, c.scaleId], [name, mode, scaleId], prompt);
  }
});

test('bar counts and the long form', () => {
  const cases = [
    ['rock', 40, 40, 'song'],
    ['rock', 32, 32, 'auto'],
    ['rock 200 bars', 16, 16, 'auto'],
    ['rock 4 bars', 64, 4, 'auto'],
    ['rock', 'x', 16, 'auto'],
    ['rock', 500, 128, 'song'],
    ['rock', 2.7, 4, 'auto'],
    ['rock aaba', 64, 64, 'aaba'],
    ['rock', 40.9, 40, 'song'],
  ];
  for (const [prompt, bars, lengthBars, structure] of cases) {
    const c = buildConfig(prompt, bars, '1', ui(), false);
    assert.deepEqual([c.lengthBars, c.structure], [lengthBars, structure], `${prompt} ${bars}`);
  }
});

test('dialog choices win over prompt words unless auto', () => {
  const c = buildConfig(
    'swing chill dark busy',
    16,
    '1',
    ui({ fields: { feel: 'straight', energy: 'auto', complexity: '', mood: 'bright' } }),
    false,
  );
  assert.deepEqual([c.feel, c.energy, c.complexity, c.mood], ['straight', 'chill', 'busy', 'bright']);
  const locked = buildConfig('rock', 16, '1', ui({ fields: { difficulty: 'easy' } }), false);
  assert.ok(locked.bpm >= 40 && locked.bpm <= 100);
  assert.equal(locked.aiDifficulty, 'easy');
});

test('automatic seed: stable, salted for the preview, moved by the learned base tuning seed', () => {
  const a = buildConfig('funk', 16, '', ui(), false);
  assert.equal(buildConfig('funk', 16, '', ui(), false).seed, a.seed);
  assert.equal(a.seed, fnv1a('funk|FUNK|FUNK|auto|auto|0'));
  assert.equal(buildConfig('funk', 16, '', ui(), true).seed, fnv1a('funk|FUNK|FUNK|auto|preview|0'));
  const asked = [];
  bindLearningStore({
    baseSeed: (key) => {
      asked.push(key);
      return -2;
    },
    applyCfg: (cfg) => {
      cfg.__tvLearnKey = 'bound';
    },
  });
  const b = buildConfig('funk', 16, '', ui(), false);
  assert.deepEqual(asked, ['FUNK|FUNK|auto']);
  assert.equal(b.seed, fnv1a('funk|FUNK|FUNK|auto|auto|4294967294'));
  assert.equal(b.__tvLearnKey, 'bound');
  assert.equal(buildConfig('funk', 16, '9', ui(), false).seed, 9, 'a manual seed does not ask the store');
  assert.equal(asked.length, 1);
});

test('a failing learning store leaves base 0 and the configuration without learned fields', (t) => {
  const warn = t.mock.method(console, 'warn', () => {});
  bindLearningStore({
    baseSeed: () => {
      throw new Error('broken');
    },
    applyCfg: () => {
      throw new Error('broken');
    },
  });
  const c = buildConfig('funk', 16, '', ui(), false);
  assert.equal(c.seed, fnv1a('funk|FUNK|FUNK|auto|auto|0'));
  assert.equal(c.__tvLearn, undefined);
  assert.equal(warn.mock.callCount(), 2);
});

test('learning style keys', () => {
  const cases = [
    [{ family: 'rock', preset: ' X ', feel: 'swing', decade: 80 }, 'ROCK|X|swing|80'],
    [{ family: '', preset: '', feel: '', decade: 0 }, 'UNKNOWN|DEFAULT|0'],
    [{ family: 'FUNK', preset: 'Funk_70s', feel: ' auto ', decade: ' 70 ' }, 'FUNK|Funk_70s|auto|70'],
    [{ family: 'FUNK', preset: 'FUNK', feel: '  ', decade: '' }, 'FUNK|FUNK'],
    [{ family: 'FUNK', preset: 'FUNK', feel: 'auto', decade: null }, 'FUNK|FUNK|auto'],
    [{ family: 'FUNK', preset: 'FUNK', decade: 2000 }, 'FUNK|FUNK|2000'],
  ];
  for (const [cfg, want] of cases) assert.equal(learningStyleKey(cfg), want);
});
