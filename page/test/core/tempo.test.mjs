import { test } from 'node:test';
import assert from 'node:assert/strict';
import { secondsToTicks, ticksToSeconds } from '../../src/core/song_time.js';
import { clampBpm } from '../../src/core/tempo.js';
import { defaultTimedItems, virtualSong } from '../../src/sequence/typed_timing.js';
import { normalizeNoteKey } from '../../src/fingering/note_key.js';
import { noteNameToMidi } from '../../src/sound/note_names.js';

test('BPM values are rounded and clamped to 20..300; what is not a number is refused', () => {
  const cases = [
    [120, 120],
    [350, 300],
    [5, 20],
    [89.5, 90],
    ['72', 72],
    ['abc', null],
    ['', null],
    ['  ', null],
    [null, null],
    [undefined, null],
    [Infinity, null],
    [-40, 20],
  ];
  for (const [input, want] of cases) assert.equal(clampBpm(input), want, `input ${JSON.stringify(input)}`);
});

test('ticks and seconds convert at the song tempo, 120 BPM and 480 ppq when unknown', () => {
  const cases = [
    { song: null, ticks: 480, sec: 0.5 },
    { song: { tempoUs: 1000000, ppq: 480 }, ticks: 960, sec: 2 },
    { song: { tempoUs: 500000, ppq: 96 }, ticks: 96, sec: 0.5 },
    { song: { tempoUs: -3, ppq: 0 }, ticks: 240, sec: 0.25 },
    { song: { tempoUs: 'x', ppq: NaN }, ticks: 480, sec: 0.5 },
  ];
  for (const { song, ticks, sec } of cases) {
    assert.equal(ticksToSeconds(ticks, song), sec);
    assert.equal(secondsToTicks(sec, song), ticks);
  }
  assert.equal(ticksToSeconds(NaN, null), 0);
  assert.equal(secondsToTicks('x', null), 0);
});

test('typed notes get the default grid: 216 ticks long, onsets 0, 254, 508; unknown names are skipped', () => {
  const items = defaultTimedItems(['c4', { note: 'D4' }, 'zz', 'E4'], normalizeNoteKey);
  assert.deepEqual(items, [
    { note: 'C4', durTicks: 216, startTicks: 0 },
    { note: 'D4', durTicks: 216, startTicks: 254 },
    { note: 'E4', durTicks: 216, startTicks: 508 },
  ]);
  assert.equal(defaultTimedItems(['??', ''], normalizeNoteKey), null);
});

test('the virtual song of C4 D4 E4 has three notes at 0/254/508, 724 ticks long, at the app tempo', () => {
  const items = defaultTimedItems(['C4', 'D4', 'E4'], normalizeNoteKey);
  const song = virtualSong(items, { bpm: 90, noteToMidi: noteNameToMidi });
  assert.equal(song._virtual, true);
  assert.equal(song.ppq, 480);
  assert.equal(song.tempoUs, 666667);
  assert.equal(song.tracks[0].name, 'Séquence');
  assert.deepEqual(song.tracks[0].notes, [
    { t: 0, dur: 216, note: 60 },
    { t: 254, dur: 216, note: 62 },
    { t: 508, dur: 216, note: 64 },
  ]);
  assert.equal(song.tracks[0].durationTicks, 724);
});

test('the virtual song keeps exact ticks, sorts by onset then pitch and drops notes without a MIDI number', () => {
  const items = [
    { note: 'G4', startTicks: 100.4, durTicks: 0 },
    { note: 'C4', startTicks: 100, durTicks: 50 },
    { note: 'Bb4', startTicks: 0, durTicks: 10 },
    { note: 'A4', startTicks: -20 },
  ];
  const song = virtualSong(items, { bpm: 120, noteToMidi: noteNameToMidi });
  assert.deepEqual(song.tracks[0].notes, [
    { t: 0, dur: 216, note: 69 },
    { t: 100, dur: 50, note: 60 },
    { t: 100, dur: 1, note: 67 },
  ]);
  assert.equal(virtualSong([{ note: 'x' }], { bpm: 120, noteToMidi: noteNameToMidi }), null);
});
