import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildGrids,
  chooseRhythmSlotsForBar,
  leadVelBase,
  maybeSoloSpeedVariation,
} from '../../../src/generator/lead/rhythm.js';
import { constant, leadState, scripted } from './support/state.mjs';

const offsets = (g) => g.map((s) => s.o);
const lengths = (g) => [...new Set(g.map((s) => s.L))];

test('the grid set at 480 ticks per quarter', () => {
  const G = buildGrids(480);
  const cases = [
    ['rt8', [0, 240, 480, 720, 960, 1200, 1440, 1680], [240], undefined],
    ['rt16', Array.from({ length: 16 }, (_, k) => k * 120), [120], undefined],
    ['rtTrip', Array.from({ length: 12 }, (_, k) => k * 160), [160], undefined],
    ['rtMixSlowFast', [0, 240, 480, 720, 960, 1080, 1200, 1320, 1440, 1560, 1680, 1800], [240, 120], 'mix_slowfast_16'],
    ['rtMixFastSlow', [0, 120, 240, 360, 480, 600, 720, 840, 960, 1200, 1440, 1680], [120, 240], 'mix_fastslow_16'],
    ['rtMixBurst', [0, 240, 480, 600, 720, 840, 960, 1200, 1440, 1560, 1680, 1800], [240, 120], 'mix_burst_16'],
    ['rtMixTripBurst', [0, 240, 480, 720, 960, 1120, 1280, 1440, 1600, 1760], [240, 160], 'mix_burst_trip'],
    ['rtMixFolie2', [0, 240, 480, 600, 720, 960, 1200, 1440, 1560, 1680], [240, 120], 'mix_folie2_16'],
  ];
  for (const [name, offs, lens, kind] of cases) {
    assert.deepEqual(offsets(G[name]), offs, name);
    assert.deepEqual(lengths(G[name]), lens, name);
    assert.equal(G[name]._kind, kind, name);
    assert.equal(G[name]._fast, kind ? 1 : undefined, name);
  }
  assert.deepEqual(
    G.rtMixFolie2.map((s) => s.L),
    [240, 240, 120, 120, 240, 240, 240, 120, 120, 240],
  );
});

test('base velocity by energy', () => {
  const cases = [
    ['aggressive', 88],
    ['normal', 82],
    ['auto', 82],
    ['chill', 74],
  ];
  for (const [energy, v] of cases) assert.equal(leadVelBase({ energy }), v, energy);
});

test('grid choice per bar: the draws taken and the grid they give', () => {
  const cases = [
    // label, config, bar, chorus, solo, draws, grid, draws taken
    ['pop verse, no sixteenths', {}, 0, false, false, [0.99], 'rt8', 1],
    ['pop verse, sixteenths', {}, 1, false, false, [0.0], 'rt16', 1],
    [
      'rock chorus burst before any sixteenth test',
      { family: 'ROCK_STRAIGHT', bpm: 120 },
      0,
      true,
      false,
      [0.0],
      'rtMixBurst',
      1,
    ],
    ['rock chorus slow-fast', { family: 'ROCK_STRAIGHT', bpm: 120 }, 0, true, false, [0.99, 0.0], 'rtMixSlowFast', 2],
    [
      'rock chorus below 110 bpm: fast-slow from the eighths rule',
      { family: 'ROCK_STRAIGHT', bpm: 100 },
      0,
      true,
      false,
      [0.99, 0.0],
      'rtMixFastSlow',
      2,
    ],
    [
      'jazz swing triplets',
      { family: 'JAZZ_SWING', feel: 'swing', bpm: 120 },
      0,
      true,
      false,
      [0.0, 0.99],
      'rtTrip',
      2,
    ],
    [
      'jazz swing triplet burst',
      { family: 'JAZZ_SWING', feel: 'swing', bpm: 120 },
      0,
      true,
      false,
      [0.0, 0.0],
      'rtMixTripBurst',
      2,
    ],
    [
      'jazz without swing has no triplet draw',
      { family: 'JAZZ_SWING', feel: 'straight', bpm: 120 },
      0,
      true,
      false,
      [0.5],
      'rt8',
      1,
    ],
    [
      'very fast solo: draws taken, no fast grid',
      { family: 'JAZZ_SWING', feel: 'swing', bpm: 170 },
      0,
      false,
      true,
      [0.0, 0.0],
      'rt8',
      2,
    ],
    [
      'classical keeps a small phrase-position chance',
      { family: 'CLASSICAL', aiDifficulty: 'hard' },
      1,
      false,
      false,
      [0.07],
      'rt16',
      1,
    ],
    ['jazz modal never', { family: 'JAZZ_MODAL' }, 1, false, false, [0.0], 'rt8', 1],
  ];
  for (const [label, over, b, chorus, solo, draws, want, taken] of cases) {
    const S = leadState(over);
    S.rng = scripted(draws);
    const g = chooseRhythmSlotsForBar(S, b, 'A', chorus, solo);
    assert.equal(g, S.grids[want], label);
    assert.equal(S.rng.calls(), taken, label);
  }
});

test('solo speed shaping', () => {
  const S = leadState({ aiDifficulty: 'normal', bpm: 120 });
  const G = S.grids;
  S.rng = constant(0);
  assert.equal(maybeSoloSpeedVariation(S, 1, 'A', false, false, 1, G.rt16), G.rt16, 'not a solo: unchanged');
  assert.equal(S.rng.calls(), 0);
  const cases = [
    // label, config, phrase position, draws, incoming grid, result, draws taken
    ['normal, position 0, used', { aiDifficulty: 'normal' }, 0, [0.0], 'rt16', 'rt8', 1],
    ['normal, position 0, kept', { aiDifficulty: 'normal' }, 0, [0.99], 'rt16', 'rt16', 1],
    ['hard, position 2, triplet burst', { aiDifficulty: 'hard' }, 2, [0.1, 0.0], 'rt8', 'rtMixTripBurst', 2],
    ['hard, position 2, sixteenths', { aiDifficulty: 'hard' }, 2, [0.5, 0.5, 0.0], 'rt8', 'rt16', 3],
    ['easy ignores the incoming grid', { aiDifficulty: 'easy' }, 3, [0.0], 'rt16', 'rt8', 0],
    ['easy, position 1 slow-fast', { aiDifficulty: 'easy' }, 1, [0.1], 'rt16', 'rtMixSlowFast', 1],
    ['fast solo, position 2, folie', { aiDifficulty: 'hard', bpm: 155 }, 2, [0.0, 0.0], 'rt16', 'rtMixFolie2', 2],
    [
      'fast solo keeps the first grid with 1 - pUse',
      { aiDifficulty: 'normal', bpm: 155 },
      1,
      [0.7545],
      'rt16',
      'rt16',
      1,
    ],
    ['fast solo uses eighths below pUse', { aiDifficulty: 'normal', bpm: 155 }, 1, [0.7543], 'rt16', 'rt8', 1],
    [
      'jazz solo at 140 bpm, position 3',
      { family: 'JAZZ_SWING', aiDifficulty: 'hard', bpm: 140 },
      3,
      [0.0],
      'rt16',
      'rt8',
      1,
    ],
  ];
  for (const [label, over, pos, draws, inGrid, want, taken] of cases) {
    const T = leadState({ bpm: 120, ...over });
    T.rng = scripted(draws);
    assert.equal(maybeSoloSpeedVariation(T, pos, 'A', false, true, pos, T.grids[inGrid]), T.grids[want], label);
    assert.equal(T.rng.calls(), taken, label);
  }
});
