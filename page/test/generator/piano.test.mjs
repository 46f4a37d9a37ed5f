import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildPianoComp } from '../../src/generator/piano_comp.js';
import { buildPianoSolo, pianoArch } from '../../src/generator/piano_solo.js';
import { mulberry32 } from '../../src/generator/primitives.js';

const song = (over = {}) => ({
  family: 'JAZZ_SWING',
  preset: 'JAZZ_SWING',
  norm: 'jazz',
  lengthBars: 8,
  structure: 'auto',
  grooveSeed: 3,
  key: { pc: 0, mode: 'major' },
  energy: 'normal',
  complexity: 'medium',
  ...over,
});
const PROG = [2, 5, 1, 6, 2, 5, 1, 1];

test('solo arch: 0.86 at the ends and for a one-bar song, 1.14 in the middle', () => {
  const cases = [
    [0, 1, 0.86],
    [0, 9, 0.86],
    [8, 9, 0.86],
    [4, 9, 1.14],
  ];
  for (const [b, bars, want] of cases) {
    assert.ok(Math.abs(pianoArch(b, bars) - want) < 1e-12, `${b}/${bars}: ${pianoArch(b, bars)}`);
  }
});

test('jazz swing comp: the voicing on beats 2 and 4 in every bar, sometimes a pickup on the first off-beat', () => {
  for (const complexity of ['simple', 'medium', 'busy']) {
    const notes = buildPianoComp(song({ complexity }), mulberry32(4), 480, PROG);
    for (let b = 0; b < 8; b += 1) {
      const starts = notes.filter((n) => Math.floor(n.t / 1920) === b && n.dur === 297).map((n) => n.t % 1920);
      assert.deepEqual(starts, [480, 480, 480, 1440, 1440, 1440], `${complexity} bar ${b}`);
    }
    assert.ok(notes.filter((n) => n.dur === 201).every((n) => n.t % 1920 === 240));
  }
});

test('comp voicing: third, seventh and fifth an octave up for seventh chords, root position triads otherwise', () => {
  const first = (over, draw) =>
    buildPianoComp(song({ lengthBars: 1, ...over }), () => draw, 480, [2])
      .slice(0, 3)
      .map((n) => n.note);
  assert.deepEqual(first({}, 0.99), [77, 84, 81], 'D minor 7 in C: F, C, A');
  assert.deepEqual(first({ family: 'POP_MAINSTREAM', preset: 'POP_MAINSTREAM' }, 0), [74, 77, 81], 'D minor triad');
});

test('comp positions by family, chorus velocities 1.15 times', () => {
  const cfg = song({ family: 'JAZZ_LATIN', preset: 'Latin_Jazz', norm: 'latin', structure: 'verse-chorus' });
  const notes = buildPianoComp(cfg, () => 0, 480, PROG);
  assert.deepEqual([...new Set(notes.filter((n) => n.t < 1920).map((n) => n.t))], [0, 720, 960, 1680]);
  assert.deepEqual(
    [...new Set(notes.map((n) => n.vel))].sort(),
    [54, 62].sort(),
    'A bars at 54, B bars at floor(54 x 1.15)',
  );
  const shuffle = buildPianoComp(
    song({ family: 'ROCK_SHUFFLE', preset: 'Blues_Rock_Shuffle', norm: 'blues' }),
    () => 0,
    480,
    PROG,
  );
  for (const n of shuffle) {
    assert.ok([0, 320, 480, 800, 960, 1280, 1440, 1760].includes(n.t % 1920), `shuffle comp at ${n.t % 1920}`);
  }
});

test('solo: sorted, at least 30 ticks, hands within their ranges, on every style and many seeds', () => {
  const families = [
    'JAZZ_SWING',
    'CLASSICAL',
    'LOFI',
    'FUNK',
    'ROCK_STRAIGHT',
    'JAZZ_LATIN',
    'JAZZ_FUSION',
    'POP_MAINSTREAM',
  ];
  for (const family of families) {
    for (let seed = 0; seed < 10; seed += 1) {
      const notes = buildPianoSolo(
        song({
          family,
          preset: family,
          norm: 'x',
          lengthBars: 16,
          energy: seed % 3 === 0 ? 'aggressive' : 'normal',
          key: { pc: seed, mode: 'minor' },
        }),
        mulberry32(seed),
        480,
        PROG,
      );
      for (let i = 0; i < notes.length; i += 1) {
        const n = notes[i];
        assert.ok(
          n.dur >= 30 && n.note >= 36 && n.note <= 96 && n.vel >= 18 && n.vel <= 118 && n.t >= 0,
          `${family} ${JSON.stringify(n)}`,
        );
        if (i > 0) assert.ok(notes[i - 1].t < n.t || (notes[i - 1].t === n.t && notes[i - 1].note <= n.note), 'sorted');
      }
      assert.ok(notes.length > 16, `${family} plays`);
    }
  }
});

test('solo: the same generator gives the same solo', () => {
  const cfg = song({ family: 'FUNK', preset: 'FUNK', norm: 'funk', lengthBars: 12 });
  assert.deepEqual(buildPianoSolo(cfg, mulberry32(2), 480, PROG), buildPianoSolo(cfg, mulberry32(2), 480, PROG));
});
