import { test } from 'node:test';
import assert from 'node:assert/strict';

import { midiNoteKey, normalizeNoteKey, noteKeyMidi, soundingMidiOfWrittenKey } from '../../src/fingering/note_key.js';

test('normalizeNoteKey', async (t) => {
  for (const [name, input, want] of [
    ['plain key', 'E4', 'E4'],
    ['lower-case letter', 'e4', 'E4'],
    ['lower-case sharp', 'g#4', 'G#4'],
    ['flat kept as written', 'Bb3', 'Bb3'],
    ['numbered line with an em dash', '0001 — E4', 'E4'],
    ['numbered line with an en dash', '12 – f#3', 'F#3'],
    ['surrounding white space', '  \tC5 \n', 'C5'],
    ['last word wins', 'A4 B4', 'B4'],
    ['leading junk before the letter', '#*c4', 'C4'],
    ['negative octave', 'C-1', 'C-1'],
    ['dash joined to the key', '3—d5', 'D5'],
    ['letter outside A to G', 'H4', ''],
    ['no letter at all', '1234', ''],
    ['empty text', '', ''],
    ['only spaces', '   ', ''],
    ['missing value', undefined, ''],
    ['null', null, ''],
    ['number', 4, ''],
    ['tail after the octave untouched', 'e4xyz', 'E4xyz'],
  ]) {
    await t.test(name, () => assert.equal(normalizeNoteKey(input), want));
  }
});

test('MIDI number of a note key', async (t) => {
  for (const [key, want] of [
    ['C4', 60],
    ['C#4', 61],
    ['A4', 69],
    ['B3', 59],
    ['C-1', 0],
    ['G9', 127],
    ['A2', 45],
    ['D6', 86],
    ['Bb3', null],
    ['e4', null],
    ['E', null],
    ['E#', null],
    ['', null],
    ['C4 ', null],
  ]) {
    await t.test(key || '(empty)', () => assert.equal(noteKeyMidi(key), want));
  }
});

test('keys made from MIDI numbers use sharps and name back their number', () => {
  assert.deepEqual([60, 61, 70, 0, 127, 11].map(midiNoteKey), ['C4', 'C#4', 'A#4', 'C-1', 'G9', 'B-1']);
  for (let n = 0; n < 128; n++) assert.equal(noteKeyMidi(midiNoteKey(n)), n);
});

test('a written key sounds at its number plus the saxophone key transposition', async (t) => {
  for (const [saxKey, want] of [
    ['alto', 63],
    ['tenor', 58],
    ['soprano', 70],
    ['baritone', 51],
    ['contrabass', 63],
  ]) {
    await t.test(saxKey, () => assert.equal(soundingMidiOfWrittenKey('C4', saxKey), want));
  }
  assert.equal(soundingMidiOfWrittenKey('Bb3', 'alto'), null);
});
