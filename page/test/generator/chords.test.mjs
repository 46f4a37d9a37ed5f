import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildChords } from '../../src/generator/chords.js';
import { mulberry32 } from '../../src/generator/primitives.js';

const song = (over = {}) => ({
  family: 'POP_MAINSTREAM',
  preset: 'POP_MAINSTREAM',
  norm: 'pop',
  lengthBars: 4,
  structure: 'auto',
  grooveSeed: 3,
  key: { pc: 0, mode: 'major' },
  energy: 'normal',
  complexity: 'simple',
  chordInstrument: 'piano',
  ...over,
});

/** A generator that hands out `value` (or the listed values, then `value`) and counts its draws. */
function scripted(value, first = []) {
  const rng = () => {
    rng.used += 1;
    return rng.used <= first.length ? first[rng.used - 1] : value;
  };
  rng.used = 0;
  return rng;
}

test('guitar strokes stay within 40..67 and keyboard voicings within their clamp, on every family', () => {
  const families = [
    'POP_MAINSTREAM',
    'JAZZ_SWING',
    'ROCK_SHUFFLE',
    'FUNK',
    'REGGAE_ONE_DROP',
    'WORLD_INDIAN',
    'TRANCE',
    'LOFI',
    'CLASSICAL',
    'METAL',
  ];
  for (const family of families) {
    for (let seed = 0; seed < 12; seed += 1) {
      const base = song({
        family,
        preset: family,
        norm: 'blues',
        lengthBars: 8,
        complexity: 'busy',
        key: { pc: seed, mode: seed % 2 ? 'minor' : 'major' },
      });
      const guitar = buildChords(
        { ...base, chordInstrument: 'acoustic_guitar' },
        mulberry32(seed),
        480,
        [1, 4, 5, 6, 2, 3, 7, 1],
      );
      const keys = buildChords(
        { ...base, chordInstrument: 'epiano1' },
        mulberry32(seed),
        480,
        [1, 4, 5, 6, 2, 3, 7, 1],
      );
      if (family !== 'METAL') {
        for (const n of guitar) assert.ok(n.note >= 40 && n.note <= 67, `${family} guitar ${n.note}`);
      }
      for (const n of keys) {
        assert.ok(
          n.note >= 24 && n.note <= 108 && n.vel >= 1 && n.vel <= 127 && n.dur >= 1,
          `${family} keys ${JSON.stringify(n)}`,
        );
      }
    }
  }
});

test('keyboard strokes: jazzy roll of 9 ticks, pads without a roll, the direction draw always made', () => {
  const jazz = buildChords(
    song({ family: 'JAZZ_SWING', preset: 'JAZZ_SWING', norm: 'jazz', lengthBars: 1 }),
    scripted(0.5),
    480,
    [1],
  );
  assert.deepEqual(
    jazz.map((n) => n.t),
    [0, 3, 6, 9],
    'four voiced notes, a roll of 9 spread 3 apart',
  );
  assert.deepEqual(
    jazz.map((n) => n.dur),
    [1920, 1917, 1914, 1911],
  );
  const padRng = scripted(0.5);
  const pad = buildChords(song({ chordInstrument: 'strings', lengthBars: 1 }), padRng, 480, [1]);
  assert.ok(
    pad.every((n) => n.t === 0 && n.dur === 1920),
    JSON.stringify(pad),
  );
  // voicing: one ninth draw; jitter one; direction one; one velocity draw per note
  assert.equal(padRng.used, 3 + pad.length);
});

test('jitter: 2 ticks, 4 for jazzy styles, none (and no draw) for EDM, 1.35 times with a low learned chords bias', () => {
  const start = (over, bias) =>
    buildChords(
      song({ lengthBars: 1, chordInstrument: 'strings', ...over, __tvLearn: { chords: bias } }),
      scripted(1 - 2 ** -32),
      480,
      [1],
    )[0].t;
  assert.equal(start({}, 0), 2);
  assert.equal(start({}, -0.2), 3);
  assert.equal(start({ family: 'JAZZ_MODAL', preset: 'Jazz_Modal' }, 0), 4);
  assert.equal(start({ family: 'JAZZ_MODAL', preset: 'Jazz_Modal' }, -0.2), 5);
  assert.equal(start({ family: 'JAZZ_SWING' }, -0.15), 4, 'a bias of exactly -0.15 is not below it');
  const edm = scripted(0.5);
  const notes = buildChords(
    song({ family: 'EDM_HOUSE_TECHNO', preset: 'X', norm: 'edm', lengthBars: 1, chordInstrument: 'pad' }),
    edm,
    480,
    [1],
  );
  assert.deepEqual([...new Set(notes.map((n) => n.t))], [240, 720, 1200, 1680]);
  assert.equal(edm.used, 4 * (1 + 4), 'per stroke: the direction and one velocity draw per note');
});

test('rolls grow 1.35 times and the guitar strum 1.25 times under a cap of 26 with a low learned bias', () => {
  const piano = (bias) =>
    buildChords(song({ lengthBars: 1, __tvLearn: { realism: bias } }), scripted(0.5), 480, [1]).map((n) => n.t);
  assert.deepEqual(piano(0), [0, 2, 4], 'a roll of 5 over three notes');
  assert.deepEqual(piano(-1), [0, 3, 6], 'a roll of 7 over three notes');
  const strum = (bias) =>
    buildChords(
      song({ lengthBars: 1, chordInstrument: 'guitar', __tvLearn: { chords: bias } }),
      scripted(0.5),
      480,
      [1],
    ).map((n) => n.t);
  // C major: shape root - 12, root, fifth, third + 12 folded into 40..67 leaves 48, 55, 64, strummed downwards
  assert.deepEqual(strum(0), [0, 19, 38]);
  assert.deepEqual(strum(-1), [0, 24, 48]);
});

test('voicings stay near the previous one and part semitone neighbours', () => {
  const notes = buildChords(
    song({ family: 'JAZZ_SWING', preset: 'JAZZ_SWING', norm: 'jazz', lengthBars: 2, key: { pc: 9, mode: 'minor' } }),
    scripted(0.5),
    480,
    [1, 4],
  );
  const chord = (b) =>
    notes
      .filter((n) => Math.floor(n.t / 1920) === b)
      .map((n) => n.note)
      .sort((a, b2) => a - b2);
  // A minor 7 as third, seventh, ninth, thirteenth (C G B F#) near 62, 67, 72, 77: 60 66 67 71; the G a semitone
  // over the F# goes up an octave, the B below it then too; the voicing is brought back under 76.
  assert.deepEqual(chord(0), [48, 54, 67, 71]);
  // D minor 7 (F C E B), each note nearest its predecessor's: 53, 48 (tie: the lower), 64, 71
  assert.deepEqual(chord(1), [48, 53, 64, 71]);
  for (let i = 1; i < 4; i += 1) assert.ok(chord(0)[i] - chord(0)[i - 1] > 1);
});

test('metal: power chords on the eighth grid, octaves on beats only', () => {
  const notes = buildChords(
    song({
      family: 'METAL',
      preset: 'METAL',
      norm: 'metal',
      lengthBars: 1,
      chordInstrument: 'guitar_overdrive',
      grooveSeed: 0,
    }),
    scripted(0.1),
    480,
    [1],
  );
  const grid = notes.filter((n) => n.dur === 216);
  assert.equal(grid.length, 8 * 2 + 4);
  for (const n of grid) assert.ok(n.t % 240 === 0 && [48, 55, 60].includes(n.note), JSON.stringify(n));
  assert.ok(grid.filter((n) => n.note === 60).every((n) => n.t % 480 === 0));
});

test('the same seed gives the same part', () => {
  const cfg = song({
    family: 'WORLD_ARABIC',
    preset: 'Arabic_Maqsum',
    norm: 'arabic',
    lengthBars: 16,
    complexity: 'busy',
  });
  const prog = [1, 7, 6, 7, 1, 7, 6, 7, 1, 7, 6, 7, 1, 7, 6, 7];
  assert.deepEqual(buildChords(cfg, mulberry32(8), 480, prog), buildChords({ ...cfg }, mulberry32(8), 480, prog));
  assert.notDeepEqual(buildChords(cfg, mulberry32(8), 480, prog), buildChords(cfg, mulberry32(9), 480, prog));
});
