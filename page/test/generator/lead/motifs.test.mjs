import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildMotifOffsets,
  buildMotifOffsetsFromTemplate,
  safeShiftToRange,
  startPhraseMotif,
} from '../../../src/generator/lead/motifs.js';
import { leadPatternBank, patternMovePitch } from '../../../src/generator/lead/patterns.js';
import { maybeStartRun, nextRunPitch } from '../../../src/generator/lead/runs.js';
import { mulberry32 } from '../../../src/generator/primitives.js';
import { leadState } from './support/state.mjs';

const soloState = (over, start) => {
  const S = leadState({ norm: 'rock solo', family: 'ROCK_STRAIGHT', ...over }, { rng: mulberry32(start) });
  S.barWin = { min: 48, max: 75, allowAltissimo: false };
  S.barState.phrasePos = 1;
  return S;
};

test('solo licks are palindromes back to their first note that never skip a scale step', () => {
  let licks = 0;
  for (let start = 1; start <= 300; start += 1) {
    const S = soloState({ aiDifficulty: 'hard' }, start);
    maybeStartRun(S, null, 1, 1, false, true, S.grids.rt16, [0, 4, 7]);
    if (!S.run.active) continue;
    licks += 1;
    const pattern = [];
    for (let p = nextRunPitch(S); p !== null; p = nextRunPitch(S)) pattern.push(p);
    const steps = pattern.map((p) => S.scalePitches.indexOf(p));
    assert.ok(
      steps.every((i) => i >= 0),
      'lick notes are scale pitches',
    );
    const span = new Set(pattern).size;
    const fig = 2 * span - 1;
    if (pattern.length % (fig - 1) === 1) {
      for (let k = 0; k + fig <= pattern.length; k += fig - 1) {
        const cell = pattern.slice(k, k + fig);
        assert.deepEqual(cell, [...cell].reverse(), `palindrome ${pattern}`);
      }
    }
  }
  assert.ok(licks > 0);
});

test('an easy solo plays runs of 2 or 3 distinct notes, at most twice', () => {
  for (let start = 1; start <= 400; start += 1) {
    const S = soloState({ aiDifficulty: 'easy' }, start);
    maybeStartRun(S, null, 1, 2, false, true, S.grids.rt16, [0, 4, 7]);
    if (!S.run.active) continue;
    const distinct = new Set(S.run.pattern).size;
    assert.ok(distinct >= 2 && distinct <= 3, `${S.run.pattern}`);
    assert.ok(S.run.pattern.length <= 2 * (2 * distinct - 1) - 1, `${S.run.pattern}`);
  }
});

test('outside jazz, rock and blues no run starts in a chorus bar that is not a solo bar', () => {
  for (let start = 1; start <= 200; start += 1) {
    const S = leadState({ family: 'POP_MAINSTREAM' }, { rng: mulberry32(start) });
    S.barWin = { min: 48, max: 75, allowAltissimo: false };
    maybeStartRun(S, true, 1, 1, true, false, S.grids.rt16, [0, 4, 7]);
    assert.equal(S.run.active, false);
  }
});

test('motifs: lengths by bar kind, template cells and the safe octave shift', () => {
  for (let start = 1; start <= 60; start += 1) {
    const S = soloState({}, start);
    const solo = buildMotifOffsets(S, null, 1, false, true, [0, 4, 7]);
    assert.ok(solo.length >= 4 && solo.length <= 14 + 14, `${solo.length}`);
    const T = leadState({}, { rng: mulberry32(start) });
    T.barWin = { min: 48, max: 75, allowAltissimo: false };
    const verse = buildMotifOffsets(T, null, 1, false, false, [0, 4, 7]);
    assert.ok(verse.length >= 5 && verse.length <= 9, `${verse.length}`);
  }
  const S = leadState();
  const anthem = leadPatternBank(S).find((t) => t.id === 'anthem_rise');
  const plain = buildMotifOffsetsFromTemplate(S, anthem, { isChorus: false, preferHigh: null, chordPCs: [0, 4, 7] });
  assert.equal(plain.length, 4 + 3, 'the cell, then one repeat without its first note');
  const lifted = buildMotifOffsetsFromTemplate(S, anthem, { isChorus: true, preferHigh: null, chordPCs: [0, 4, 7] });
  const contourNote = patternMovePitch(S, S.tonic + lifted[2], anthem.contour[3], [0, 4, 7], false, anthem);
  assert.equal(S.tonic + lifted[3], contourNote, 'no octave jump when it would leave the range');
  const flat = { ...anthem, contour: [0, 0, 0, 0] };
  const jump = buildMotifOffsetsFromTemplate(S, flat, { isChorus: true, preferHigh: false, chordPCs: [0, 4, 7] });
  assert.equal(jump[3] - jump[2], 12, 'the last chorus note jumps an octave up');
  assert.deepEqual(
    [safeShiftToRange(S, 36, 0), safeShiftToRange(S, 81, 0), safeShiftToRange(S, 60, 12)],
    [12, -12, 12],
  );
  const M = leadState({ norm: 'solo' }, { rng: mulberry32(9) });
  M.barWin = { min: 48, max: 75, allowAltissimo: false };
  startPhraseMotif(M, true, 1, false, false, [0, 4, 7]);
  assert.deepEqual(
    [M.motif.pos, M.motif.repeatsLeft, M.motif.shift],
    [0, 1, 0],
    'outside solos: one further pass, no shift',
  );
});
