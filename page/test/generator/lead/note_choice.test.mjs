import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chooseHoldMult, holdChances } from '../../../src/generator/lead/hold.js';
import { chordTonePCsForBar, pickNote } from '../../../src/generator/lead/note_choice.js';
import { leadPool } from '../../../src/generator/lead/setup.js';
import { leadState, scripted } from './support/state.mjs';

test('chord pitch classes of a bar', () => {
  const prog = [5, 0, undefined, 2];
  const cases = [
    ['JAZZ_SWING dominant seventh', 'JAZZ_SWING', 0, [7, 11, 2, 5]],
    ['POP_MAINSTREAM triad', 'POP_MAINSTREAM', 0, [7, 11, 2]],
    ['degree 0 reads as the tonic', 'POP_MAINSTREAM', 1, [0, 4, 7]],
    ['a missing degree reads as the tonic', 'RNB', 2, [0, 4, 7, 11]],
    ['past the progression', 'LOFI', 9, [0, 4, 7, 11]],
    ['degree 2 minor seventh', 'LOFI', 3, [2, 5, 9, 0]],
  ];
  for (const [label, family, bar, want] of cases) {
    const S = leadState({ family }, { progression: prog });
    assert.deepEqual(chordTonePCsForBar(S, bar), want, label);
  }
  const minor = leadState(
    { family: 'JAZZ_SWING', key: { pc: 9, mode: 'minor' }, scaleId: 'minor' },
    { progression: [5] },
  );
  assert.deepEqual(chordTonePCsForBar(minor, 0), [4, 7, 11, 2]);
});

test('pitch pool by key, family and feel', () => {
  const cases = [
    ['minor pentatonic by default', { family: 'FUNK', key: { pc: 0, mode: 'minor' } }, [0, 3, 5, 7, 10]],
    ['major pentatonic', { family: 'FUNK', key: { pc: 0, mode: 'major' } }, [0, 2, 4, 7, 9]],
    ['pop is diatonic', { family: 'POP_MAINSTREAM', key: { mode: 'minor' } }, [0, 2, 3, 5, 7, 8, 10]],
    ['shuffle feel is blues', { family: 'FUNK', feel: 'shuffle', key: { mode: 'major' } }, [0, 3, 5, 6, 7, 10]],
    [
      'jazz with shuffle stays diatonic',
      { family: 'JAZZ_SWING', feel: 'shuffle', key: { mode: 'major' } },
      [0, 2, 4, 5, 7, 9, 11],
    ],
    [
      'world takes its scale',
      { family: 'WORLD_ARABIC', scaleId: 'hijaz', key: { mode: 'minor' } },
      [0, 1, 4, 5, 7, 8, 10],
    ],
    [
      'raga keeps the open steps',
      { family: 'WORLD_INDIAN', preset: 'Indian_RagaDrone', scaleId: 'kalyan_approx', key: { mode: 'major' } },
      [0, 2, 7, 9],
    ],
    [
      'raga with fewer than four open steps keeps its scale',
      { family: 'WORLD_INDIAN', preset: 'Indian_RagaDrone', scaleId: 'hungarian_minor', key: { mode: 'minor' } },
      [0, 2, 3, 6, 7, 8, 11],
    ],
  ];
  for (const [label, cfg, want] of cases) assert.deepEqual(leadPool(cfg), want, label);
});

test('the first note of the song: the pool index is the first draw, no stepwise, pull or stabilising draws', () => {
  const S = leadState({ family: 'FUNK', key: { pc: 0, mode: 'minor' } });
  S.barState.regTarget = 60;
  S.barWin = { min: 53, max: 59, allowAltissimo: false };
  S.rng = scripted([0.5, 0.99, 0.99]);
  const n = pickNote(S, null, [0, 3, 7], false, 1, null, false);
  assert.equal(n, 65, 'pool index 2 of [0,3,5,7,10] is 5 semitones above the tonic');
  assert.equal(S.rng.calls(), 3, 'pool index, octave 12, octave 24');
});

test('stepwise choice takes eight candidates, three draws each, then stabilises', () => {
  const S = leadState({ family: 'POP_MAINSTREAM' });
  S.barState.regTarget = 62;
  S.barWin = { min: 48, max: 70, allowAltissimo: false };
  S.rng = scripted([0.1, ...Array.from({ length: 24 }, (_, i) => [0.3, 0.99, 0.99][i % 3])]);
  const n = pickNote(S, 60, [0, 4, 7], false, 1, null, false);
  assert.equal(S.rng.calls(), 25);
  assert.equal(n, 64);
});

test('the outlier guard replaces a wild leap in the first bars of a verse phrase', () => {
  const S = leadState({ family: 'FUNK', key: { pc: 0, mode: 'minor' } });
  S.barState = { ...S.barState, isChorus: false, phrasePos: 0, regTarget: 60 };
  S.barWin = { min: 48, max: 81, allowAltissimo: true };
  // No stepwise (0.9), pool index 4 (10) with an octave up: 82 folds to 70, 12 above the previous 58.
  S.rng = scripted([0.9, 0.99, 0.0, 0.99, 0.99]);
  const n = pickNote(S, 58, [0, 3, 7], false, 1, null, false);
  assert.ok(Math.abs(n - 58) < 12, `stabilised to ${n}`);
});

test('hold chances by family, cadence and slot', () => {
  const approx = (a, b, label) => a.forEach((v, i) => assert.ok(Math.abs(v - b[i]) < 1e-9, `${label}: ${a} vs ${b}`));
  const cfg = { energy: 'normal' };
  const cases = [
    ['base, anchored', cfg, 1, 'FUNK', true, true, false, 2, false, false, [0.2, 0.07, 0.02, 0.007, 0.003]],
    [
      'base, not a cadence',
      cfg,
      1,
      'FUNK',
      false,
      false,
      false,
      2,
      false,
      false,
      [0.2 * 0.7, 0.07 * 0.35, 0.02 * 0.2, 0.007 * 0.1, 0.003 * 0.05],
    ],
    [
      'first slots shrink too',
      cfg,
      1,
      'FUNK',
      false,
      false,
      false,
      0,
      false,
      false,
      [0.2 * 0.7 * 0.85, 0.07 * 0.35 * 0.75, 0.02 * 0.2 * 0.6, 0.007 * 0.1 * 0.4, 0.003 * 0.05 * 0.3],
    ],
    [
      'phrase end from slot 4 is a cadence',
      cfg,
      1,
      'FUNK',
      false,
      false,
      true,
      4,
      false,
      false,
      [0.2, 0.07, 0.02, 0.007, 0.003],
    ],
    [
      'ambient solo chorus, simple, chill',
      { energy: 'chill' },
      0,
      'AMBIENT_PAD',
      true,
      true,
      false,
      3,
      true,
      true,
      [0.48, 0.14 + 0.03 + 0.02 + 0.015 + 0.03 + 0.01, 0.07 + 0.015 + 0.02, 0.03 + 0.01, 0.018],
    ],
    ['jazz never holds 8', cfg, 1, 'JAZZ_SWING', true, true, false, 2, false, false, [0.13, 0.02, 0, 0, 0]],
    [
      'jazz holds 6 only in solos',
      cfg,
      1,
      'JAZZ_SWING',
      true,
      true,
      false,
      2,
      false,
      true,
      [0.18, 0.05, 0.01, 0.007, 0],
    ],
  ];
  for (const [label, c, comp, fam, strong, ct, end, slot, chorus, solo, want] of cases) {
    approx(holdChances(c, comp, fam, strong, ct, end, slot, chorus, solo), want, label);
  }
});

test('hold multiple from one draw, always taken', () => {
  const cfg = { energy: 'normal' };
  const cases = [
    [0.001, 8],
    [0.004, 6],
    [0.02, 4],
    [0.05, 3],
    [0.2, 2],
    [0.31, 1],
  ];
  for (const [u, want] of cases) {
    const S = leadState();
    S.rng = scripted([u]);
    assert.equal(chooseHoldMult(S, cfg, 1, 'FUNK', true, true, false, 2, false, false), want, `u ${u}`);
    assert.equal(S.rng.calls(), 1);
  }
});
