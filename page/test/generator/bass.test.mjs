import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildBass } from '../../src/generator/bass.js';
import { mulberry32 } from '../../src/generator/primitives.js';

const song = (over = {}) => ({
  family: 'JAZZ_SWING',
  preset: 'JAZZ_SWING',
  norm: 'jazz',
  lengthBars: 2,
  structure: 'auto',
  grooveSeed: 3,
  key: { pc: 0, mode: 'major' },
  energy: 'normal',
  complexity: 'medium',
  ...over,
});
const bar = (notes, b) => notes.filter((n) => n.t >= b * 1920 && n.t < (b + 1) * 1920);
const main = (notes) => notes.filter((n) => n.dur === 456).map((n) => n.note);

/** A generator that counts its draws. */
function counting(value = 0.5) {
  const rng = () => {
    rng.used += 1;
    return value;
  };
  rng.used = 0;
  return rng;
}

test('walking bass: root, fifth, octave, then the approach to the next root', () => {
  const cases = [
    ['degree 5 into 1 in C: a semitone above the lower next root', [5, 1], [43, 50, 55, 37]],
    ['degree 1 into 4: a semitone below the higher next root', [1, 4], [36, 43, 48, 40]],
    ['same degree next: above the root', [2, 2], [38, 45, 50, 39]],
  ];
  for (const [label, prog, want] of cases) {
    assert.deepEqual(main(bar(buildBass(song(), counting(), 480, prog), 0)), want, label);
  }
  assert.deepEqual(
    main(bar(buildBass(song(), counting(), 480, [1, 5]), 1)),
    [43, 50, 55, 44],
    'the last bar aims at its own root',
  );
  const rng = counting();
  buildBass(song(), rng, 480, [1, 5]);
  assert.equal(rng.used, 0, 'the walking line draws nothing from the bass generator');
});

test('roots and registers', () => {
  const cases = [
    [
      'dubstep in B, degree 1: two octaves under 47',
      { family: 'DUBSTEP', preset: 'DUBSTEP', norm: 'dubstep', key: { pc: 11, mode: 'minor' } },
      23,
    ],
    [
      'trap in C minor, degree 1',
      { family: 'TRAP_HALFTIME', preset: 'TRAP_HALFTIME', norm: 'trap', key: { pc: 0, mode: 'minor' } },
      24,
    ],
    [
      'disco in G: root at 43',
      { family: 'DISCO_4OTF', preset: 'DISCO_4OTF', norm: 'disco', key: { pc: 7, mode: 'major' } },
      43,
    ],
  ];
  for (const [label, over, want] of cases) {
    assert.equal(buildBass(song(over), counting(0.9), 480, [1, 1])[0].note, want, label);
  }
});

test('funk draws for every eighth, also the even ones that never skip', () => {
  const rng = counting(0.9);
  const notes = buildBass(
    song({ family: 'FUNK', preset: 'FUNK', norm: 'funk', lengthBars: 4 }),
    rng,
    480,
    [1, 1, 1, 1],
  );
  assert.equal(rng.used, 4 * 9, "eight skip draws and the seventh eighth's pitch draw per bar");
  const skipping = counting(0.1);
  const sparse = buildBass(song({ family: 'FUNK', preset: 'FUNK', norm: 'funk', lengthBars: 1 }), skipping, 480, [1]);
  assert.deepEqual(
    bar(sparse, 0)
      .filter((n) => n.dur === 182)
      .map((n) => n.t),
    [0, 480, 960, 1440],
    'odd eighths skipped',
  );
  assert.equal(skipping.used, 8);
  assert.ok(notes.length >= 32);
});

test('shuffle riff: the same in every bar of one section letter, chosen without a draw', () => {
  const cfg = song({
    family: 'ROCK_SHUFFLE',
    preset: 'Blues_Rock_Shuffle',
    norm: 'shuffle',
    lengthBars: 8,
    structure: 'verse-chorus',
  });
  const notes = buildBass(cfg, mulberry32(5), 480, Array(8).fill(1));
  const riff = (b) =>
    bar(notes, b)
      .filter((n) => n.dur === 211)
      .map((n) => n.note);
  assert.deepEqual(riff(1), riff(0));
  assert.deepEqual(riff(2), riff(3));
  assert.deepEqual(riff(5), riff(4));
  assert.equal(riff(0).length, 8);
  assert.equal(riff(0)[0], 24);
});

test('classical lines follow the key mode, not the chord', () => {
  const line = (mode, norm) =>
    bar(
      buildBass(
        song({ family: 'CLASSICAL', preset: 'CLASSICAL', norm, key: { pc: 0, mode } }),
        counting(),
        480,
        [2, 1],
      ),
      0,
    ).map((n) => n.note);
  assert.deepEqual(line('major', 'impressionist'), [26, 30, 33, 37, 38, 37, 33, 30]);
  assert.deepEqual(line('minor', 'impressionist'), [26, 29, 33, 36, 38, 36, 33, 29]);
  assert.deepEqual(line('major', 'baroque'), [26, 33, 30, 33, 26, 33, 30, 33]);
});

test('notes stay in the bass register on every family and many seeds', () => {
  const families = [
    'JAZZ_SWING',
    'JAZZ_LATIN',
    'CLASSICAL',
    'FUNK',
    'ROCK_SHUFFLE',
    'WORLD_ARABIC',
    'DUBSTEP',
    'METAL',
    'POP_MAINSTREAM',
  ];
  for (const family of families) {
    for (let seed = 0; seed < 20; seed += 1) {
      const notes = buildBass(
        song({
          family,
          preset: family,
          norm: 'salsa',
          lengthBars: 8,
          key: { pc: seed % 12, mode: 'minor' },
          complexity: 'busy',
        }),
        mulberry32(seed),
        480,
        [1, 7, 6, 5, 4, 3, 2, 1],
      );
      for (const n of notes) assert.ok(n.note >= 12 && n.note <= 70, `${family} ${seed}: ${n.note}`);
    }
  }
});
