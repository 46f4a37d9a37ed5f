import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  normalizePrompt,
  parseBars,
  parseBpm,
  parseComplexity,
  parseDecade,
  parseEnergy,
  parseFeatures,
  parseFeel,
  parseKey,
  parseLeadInstrument,
  parseMood,
  parseSoloTarget,
  parseStructure,
  parseTrackMask,
} from '../../src/generator/prompt.js';

const n = normalizePrompt;

test('normalisation', () => {
  const cases = [
    ['R&B', 'rnb'],
    ['lo-fi', 'lofi'],
    ['d&b', 'drum and bass'],
    ['Drum & Bass', 'drum and bass'],
    ['drum&bass', 'drum and bass'],
    ['manouche', 'gypsy jazz'],
    ['Jazz Manouche', 'gypsy jazz'],
    ['folkrock', 'folk rock'],
    ['TrainBeat', 'train beat'],
    ['Musique de film', 'film score'],
    ['musique classique', 'classical'],
    ['chœur', 'choeur'],
    ['Ambiance sombre', 'ambient sombre'],
    ['Été Čoček!', 'ete cocek'],
    ["rock 80's", 'rock 80 s'],
    ['  jazz \t in   F#  ', 'jazz in f#'],
    ['am/c, 120 BPM', 'am/c 120 bpm'],
    ['boombap', 'boom bap'],
    ['reggeton', 'reggaeton'],
    ['blue grass', 'bluegrass'],
    ['HorReur', 'horror'],
    ['variety', 'variety'],
    ['varity', 'variety'],
    [undefined, ''],
    ['rumba catalane', 'rumba catalana'],
  ];
  for (const [text, want] of cases) assert.equal(n(text), want, String(text));
});

test('decades', () => {
  const cases = [
    ['rock 80', null],
    ['rock 80s', 80],
    ["rock 80's", 80],
    ['rock 80 s', 80],
    ['annees 80 rock', 80],
    ['1980s', null],
    ['pop 2010s', 2010],
    ['pop 2010', null],
    ['60s soul', 60],
    ['90 bpm', null],
    ['annee 70', 70],
    ['2020s trap', 2020],
  ];
  for (const [text, want] of cases) assert.equal(parseDecade(n(text)), want, text);
});

test('tempo and bar count in the prompt, refused outside their ranges', () => {
  const cases = [
    ['rock 120bpm', 120, null],
    ['300bpm', null, null],
    ['30 bpm', null, null],
    ['40 bpm', 40, null],
    ['260bpm', 260, null],
    ['12 bar blues', null, 12],
    ['200 bars', null, null],
    ['4 bars', null, 4],
    ['3 bars', null, null],
    ['32 mesures', null, 32],
    ['1200 bpm', null, null],
    ['64 measure 90 bpm', 90, 64],
  ];
  for (const [text, bpm, bars] of cases) assert.deepEqual([parseBpm(n(text)), parseBars(n(text))], [bpm, bars], text);
});

test('simple settings: first matching line wins, whole words only', () => {
  const cases = [
    ['halftime trap', 'half-time', null, null, null, null],
    ['swing shuffle', 'shuffle', null, null, null, null],
    ['easy hard', null, 'aggressive', 'simple', null, null],
    ['cool normal', null, 'chill', 'medium', null, null],
    ['dark happy', null, null, null, 'dark', null],
    ['sad', null, null, null, 'melancholic', null],
    ['12 bar blues', null, null, null, null, '12-bar'],
    ['aaba chorus', null, null, null, null, 'aaba'],
    ['couplet refrain', null, null, null, null, 'verse-chorus'],
    ['hardcore softly', null, null, null, null, null],
  ];
  for (const [text, feel, energy, complexity, mood, structure] of cases) {
    const m = n(text);
    assert.deepEqual(
      [parseFeel(m), parseEnergy(m), parseComplexity(m), parseMood(m), parseStructure(m)],
      [feel, energy, complexity, mood, structure],
      text,
    );
  }
});

test('prompt flags', () => {
  const on = (text) =>
    Object.entries(parseFeatures(n(text)))
      .filter(([, v]) => v)
      .map(([k]) => k);
  const cases = [
    ['big band swing', ['epic']],
    ['film trailer', ['cinematic', 'epic']],
    ['string  quartet', ['classical']],
    ['stringquartet', ['classical']],
    ['spaghetti western', ['western']],
    ['creepy pad', ['horror', 'ambient']],
    ['no piano', ['noPianoAcc']],
    ['sans clavier', ['noPianoAcc']],
    ['instrumental', ['noMelody']],
    ['backing only', ['noMelody']],
    ['sans melodie', ['noMelody']],
    ['spade', []],
    ['scores', []],
  ];
  for (const [text, want] of cases) assert.deepEqual(on(text), want, text);
});

test('parts: lead-removing words and the drum flag', () => {
  const cases = [
    ['jazz no solo', 'none', true],
    ['nosolo', 'none', true],
    ['sans melo', 'none', true],
    ['sans melodie', null, true],
    ['no lead', 'none', true],
    ['solo', null, true],
    ['bass only', null, false],
    ['drums only no drums', null, true],
    ['sans batterie', null, false],
    ['only chords', null, false],
    ['no drumsticks', null, true],
  ];
  for (const [text, lead, drums] of cases) {
    assert.deepEqual([parseLeadInstrument(n(text)), parseTrackMask(n(text))], [lead, drums], text);
  }
});

test('solo target', () => {
  const cases = [
    ['sax and piano solo', 'alt_sax_piano'],
    ['with sax solo with piano solo', 'alt_sax_piano'],
    ['solo de sax et piano', 'alt_sax_piano'],
    ['solo sax and keys', 'alt_sax_piano'],
    ['piano solo', 'piano'],
    ['guitar solo with piano', 'lead'],
    ['jazz no solo', null],
    ['rock with a sax solo', 'lead'],
    ['solo', 'lead'],
    ['sax piano solo', 'alt_sax_piano'],
    ['sax over piano solo', 'alt_sax_piano'],
    ['piano solo with sax', 'piano'],
    ['sax with a long long intro before the solo', 'lead'],
    ['sax with a very very long intro before the solo', 'lead'],
    ['piano intro then the solo and sax', 'piano'],
    ['piano with a long long long intro then the solo and sax', 'lead'],
    ['rock', null],
    ['keys solo and sax', 'piano'],
  ];
  for (const [text, want] of cases) assert.equal(parseSoloTarget(n(text)), want, text);
});

test('key in the prompt', () => {
  const cases = [
    ['rock with a sax solo', { pc: 9, name: 'A', mode: 'major' }],
    ['jazz in a minor', { pc: 9, name: 'A', mode: 'major' }],
    ['am/c', { pc: 0, name: 'Am/C', mode: 'major' }],
    ['blues in f#m/c#', { pc: 1, name: 'F#m/C#', mode: 'major' }],
    ['c/am', { pc: 9, name: 'C/Am', mode: 'minor' }],
    ['bb jazz', { pc: 10, name: 'Bb', mode: 'major' }],
    ['cb', { pc: 11, name: 'Cb', mode: 'major' }],
    ['cmin groove', { pc: 0, name: 'Cm', mode: 'minor' }],
    ['dmajor', { pc: 2, name: 'D', mode: 'major' }],
    ['ebmineur', { pc: 3, name: 'Ebm', mode: 'minor' }],
    ['120bpm e', { pc: 4, name: 'E', mode: 'major' }],
    ['c # minor (a token first)', { pc: 0, name: 'C', mode: 'major' }],
    ['the minor: a letter, then the quality word', { pc: 4, name: 'Em', mode: 'minor' }],
    ['rock', null],
    ['bebop', null],
  ];
  for (const [text, want] of cases) assert.deepEqual(parseKey(n(text.split(' (')[0].split(':')[0])), want, text);
});
