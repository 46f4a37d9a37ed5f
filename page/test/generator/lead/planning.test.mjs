import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildOpeningState,
  freshOpening,
  openingBarActive,
  openingProfileName,
} from '../../../src/generator/lead/opening.js';
import { planBarRest } from '../../../src/generator/lead/rests.js';
import { constant, leadState, scripted } from './support/state.mjs';

test('opening size and zone', () => {
  assert.deepEqual(freshOpening(1), { bars: 1, budget: 4, noteCount: 0, startBar: -1, state: null });
  assert.deepEqual([freshOpening(2).budget, freshOpening(64).bars, freshOpening(64).budget], [8, 2, 8]);
  const S = leadState();
  assert.deepEqual(
    [0, 1, 2].map((b) => openingBarActive(S, b)),
    [true, true, false],
  );
  S.opening.startBar = 1;
  assert.deepEqual(
    [0, 1, 2, 3].map((b) => openingBarActive(S, b)),
    [false, true, true, false],
  );
  S.opening.noteCount = 8;
  assert.equal(openingBarActive(S, 1), false, 'budget spent');
});

test('opening profile by family, feel and words', () => {
  const cases = [
    [{ family: 'CLASSICAL' }, 'airy'],
    [{ family: 'LOFI' }, 'urban'],
    [{ family: 'FUNK', feel: 'swing8' }, 'jazz'],
    [{ family: 'JAZZ_LATIN' }, 'jazz'],
    [{ family: 'DNB' }, 'latin_dance'],
    [{ family: 'WORLD_SLAVIC' }, 'latin_dance'],
    [{ family: 'FUNK', norm: 'funk with a Bossa feel' }, 'latin_dance'],
    [{ family: 'FUNK', norm: 'funk' }, 'drive'],
  ];
  for (const [cfg, want] of cases) assert.equal(openingProfileName(cfg), want, JSON.stringify(cfg));
});

test('opening state worked by hand', () => {
  // v = 0 + 131 + 3*120 + 17*0 + 19*14 = 757, plus 11*(1*3 + 5*4 + 8*5) = 693: 1450 (bits 1 and 3 set, bit 2 clear).
  const S = leadState({ seed: 0, bpm: 120, norm: 'pop' });
  const st = buildOpeningState(S, 0, [0, 4, 7], 53, 57);
  assert.deepEqual(st, {
    name: 'drive',
    lockLo: 53,
    lockHi: 57,
    anchor: 55,
    path: [0, 1, 0, 1, 3, 1, 0, -1],
    leapSeq: [1, 1, 2, 2, 2, 2, 3, 3],
    chordBiasSeq: [1, 0, 1, 0, 1, 0, 1, 1],
    lastDir: 0,
  });
  S.opening = freshOpening(1);
  assert.equal(buildOpeningState(S, 0, [0, 4, 7], 53, 57).path.length, 4, 'a one-bar song keeps four steps');
});

const restOf = (S, f) =>
  planBarRest(S, {
    solo: false,
    isChorus: false,
    phraseEnd: false,
    sectionChange: false,
    pos: 0,
    grid: S.grids.rt8,
    sixteen: false,
    trip: false,
    hookActive: false,
    base: f.b * 1920,
    ...f,
  });

test('phrase pauses of the non-solo lead', () => {
  const cases = [
    // energy, bpm, phrase end / section change, window
    ['aggressive', 120, { phraseEnd: true, pos: 3 }, [3 * 1920 + 1680, 4 * 1920]],
    ['normal', 120, { phraseEnd: true, pos: 3 }, [3 * 1920 + 1440, 3 * 1920 + 1920]],
    ['chill', 120, { phraseEnd: true, pos: 3 }, [3 * 1920 + 1440, 4 * 1920]],
    ['chill', 160, { phraseEnd: true, pos: 3 }, [3 * 1920 + 1440, 3 * 1920 + 1920]],
  ];
  for (const [energy, bpm, f, want] of cases) {
    const S = leadState({ energy, bpm });
    S.rng = constant(0.99);
    const w = restOf(S, { b: 3, ...f });
    assert.deepEqual([w.start, w.until], want, `${energy} ${bpm}`);
    assert.equal(S.plan.leadLastSpaceBar, 3);
  }
  const S = leadState({ energy: 'chill' });
  S.rng = constant(0.99);
  const w = restOf(S, { b: 4, sectionChange: true });
  assert.deepEqual([w.start, w.until], [4 * 1920, 4 * 1920 + 480], 'section change: 0.75 beat rounds to two eighths');
  assert.equal(S.plan.leadSpaceUntil, 4 * 1920 + 480);
  const next = restOf(S, { b: 5, phraseEnd: true });
  assert.deepEqual([next.start, next.until], [-1, -1], 'no pause two bars in a row');
  const rock = leadState({ family: 'ROCK_STRAIGHT' });
  rock.rng = constant(0.99);
  assert.equal(restOf(rock, { b: 3, phraseEnd: true }).start, -1, 'rock has no phrase pause');
});

test('solo spaces: forced at a phrase end, with the big-break, start and length draws', () => {
  const S = leadState({ energy: 'normal', bpm: 100 });
  S.plan.arrLastSpaceBar = -999;
  S.rng = scripted([0.99, 0.5, 0.0]);
  const w = restOf(S, { b: 7, solo: true, phraseEnd: true, pos: 3 });
  assert.equal(S.rng.calls(), 3, 'big-break draw, start draw, length draw; no pSpace draw');
  // Start beat 2.5 + 0.25 - 0.25 = 2.5: tick 1200; length floor(480 * (1.85 + 0.20)) = 984 (phrase end of 8 bars).
  assert.deepEqual([w.start, w.until, w.locked], [7 * 1920 + 1200, 8 * 1920, true]);
  assert.equal(S.plan.arrSpaceUntil, 7 * 1920 + 1200 + 984);
  const carried = restOf(S, { b: 8, solo: true, pos: 0 });
  assert.deepEqual(
    [carried.start, carried.until, carried.locked],
    [8 * 1920, 8 * 1920 + 480, true],
    'continues into the next bar, lengthened to the one-beat minimum and snapped',
  );
});

test('breaths: candidates, length and the join to an earlier rest', () => {
  const S = leadState({ energy: 'normal', bpm: 120 });
  // Outside a solo: pBreath at a phrase end is at most 0.06; a draw of 0 places it. Pick index 0 -> offset 480.
  S.rng = scripted([0.0, 0.0, 0.0]);
  const w = restOf(S, { b: 2, phraseEnd: true, pos: 2, hookActive: true });
  assert.deepEqual([w.start, w.until], [-1, -1], 'no breath while a hook plays');
  const T = leadState({ family: 'ROCK_STRAIGHT', energy: 'normal', bpm: 120 });
  T.rng = scripted([0.0, 0.0, 0.0]);
  const b = restOf(T, { b: 3, phraseEnd: true, pos: 3 });
  assert.equal(T.rng.calls(), 3);
  assert.deepEqual([b.start, b.until], [3 * 1920 + 480, 3 * 1920 + 480 + 360], 'lengthened to the 0.75-beat minimum');
  T.rng = scripted([0.0, 0.0, 0.0]);
  T.plan.prevRestEndTick = 5 * 1920 + 400;
  const joined = restOf(T, { b: 5, phraseEnd: true, pos: 1 });
  assert.deepEqual([joined.start, joined.until], [5 * 1920 + 400, 5 * 1920 + 840]);
});
