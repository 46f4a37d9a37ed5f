import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  leadBarWindowForBar,
  retargetEarlySaxStartPitch,
  wrapLead,
  shiftIntoLeadWindow,
  nearestScalePitch,
  moveScaleSteps,
  nearestChordTonePitch,
} from '../../../src/generator/lead/register.js';
import { leadDifficultyForCfg } from '../../../src/generator/lead/setup.js';
import { leadState, scripted } from './support/state.mjs';

const ARC = {
  introCeil: 8,
  earlyCeil: 11,
  verseLift: 3,
  prePeakLift: 5,
  chorusLift: 8,
  soloLift: 11,
  climaxLift: 15,
  resolveDrop: 3,
  topReserve: 3,
};
const ARC_HIGH = {
  introCeil: 11,
  earlyCeil: 14,
  verseLift: 6,
  prePeakLift: 8,
  chorusLift: 11,
  soloLift: 15,
  climaxLift: 20,
  resolveDrop: 5,
  topReserve: 5,
};

function windowOf(arc, b, { bars = 16, sec = 'A', chorus = false, solo = false, minOct } = {}) {
  const S = leadState({ lengthBars: bars, __tvLeadArcProfile: arc }, { minOct });
  return leadBarWindowForBar(S, b, sec, chorus, solo, b % 4);
}

test('opening bars keep their window off the basement, whatever the style', () => {
  for (const arc of [ARC, ARC_HIGH]) {
    for (const flags of [{}, { chorus: true, sec: 'B' }, { solo: true }, { chorus: true, solo: true, sec: 'B' }]) {
      const w0 = windowOf(arc, 0, flags);
      const w1 = windowOf(arc, 1, flags);
      assert.equal(w0.min, 53);
      assert.ok(w0.max >= 57 && w0.max <= 59, `bar 0 top ${w0.max}`);
      assert.equal(w1.min, 53);
      assert.ok(w1.max >= 59 && w1.max <= 61, `bar 1 top ${w1.max}`);
    }
  }
  assert.deepEqual([windowOf(ARC, 0).max, windowOf(ARC, 1).max], [57, 60]);
  assert.deepEqual(
    [windowOf(ARC_HIGH, 0, { chorus: true, sec: 'B' }).max, windowOf(ARC_HIGH, 1, { solo: true }).max],
    [59, 61],
  );
  const high = windowOf(ARC, 0, { minOct: 4 });
  assert.equal(high.min, 60);
  assert.ok(high.max >= 64 && high.max <= 66);
});

test('later bars: window from the range bottom, phrase arc, verse loses a semitone, altissimo gate', () => {
  const cases = [
    // bar, flags, min, max, altissimo  (16 bars, songPos = b / 15)
    ['verse bar 4 (phrase start)', 4, {}, 48, 48 + 11 + 1 - 1, false],
    ['verse bar 6 (pre-peak)', 6, {}, 48, 48 + 11 + 1 + 5 - 1, false],
    ['verse bar 7 (resolve)', 7, {}, 48, 48 + 11 + 1 - 3 - 1, false],
    ['B-section bar keeps its semitone', 4, { sec: 'B' }, 48, 48 + 11 + 1, false],
    ['chorus bar 5', 5, { chorus: true, sec: 'B' }, 48, 48 + 11 + 1 + 2 + 8, false],
    ['chorus bar 6 at 40 % is no altissimo', 6, { chorus: true, sec: 'B' }, 48, 48 + 11 + 1 + 5 + 8, false],
    ['chorus bar 11 at 73 %: climax and altissimo', 11, { chorus: true, sec: 'B' }, 48, 48 + 11 + 2 - 3 + 8 + 5, true],
    ['solo bar 12 at 80 %: altissimo at phrase start', 12, { solo: true }, 48, 48 + 11 + 2 + 11, true],
  ];
  for (const [label, b, flags, min, max, alt] of cases) {
    const w = windowOf(ARC, b, flags);
    assert.deepEqual([w.min, w.max, w.allowAltissimo], [min, max, alt], label);
  }
});

test('altissimo is never allowed before 42 % of the song and always in solo bars from 75 % on', () => {
  for (let b = 2; b < 40; b += 1) {
    const pos = b / 39;
    const solo = windowOf(ARC, b, { bars: 40, solo: true }).allowAltissimo;
    const chorus = windowOf(ARC, b, { bars: 40, chorus: true, sec: 'B' }).allowAltissimo;
    if (pos < 0.42) assert.equal(solo || chorus, false, `bar ${b}`);
    if (pos >= 0.75) assert.equal(solo, true, `bar ${b}`);
  }
});

test('the arc is drawn once, nine draws in field order, and shared by later builds of the same configuration', () => {
  const rng = scripted([0, 0.99, 0.5, 0, 0, 0, 0, 0, 0.99, 0.3]);
  const S = leadState({}, { rng });
  const w = leadBarWindowForBar(S, 3, 'A', false, false, 3);
  assert.ok(w);
  assert.equal(rng.calls(), 9);
  assert.deepEqual(S.cfg.__tvLeadArcProfile, {
    introCeil: 8,
    earlyCeil: 14,
    verseLift: 5,
    prePeakLift: 5,
    chorusLift: 8,
    soloLift: 11,
    climaxLift: 15,
    resolveDrop: 3,
    topReserve: 5,
  });
  leadBarWindowForBar(S, 4, 'A', false, false, 0);
  assert.equal(rng.calls(), 9);
});

test('range folding, scale pitches and chord tones', () => {
  const S = leadState();
  assert.deepEqual([wrapLead(S, 30), wrapLead(S, 95), wrapLead(S, 60)], [54, 71, 60]);
  assert.deepEqual(
    [shiftIntoLeadWindow(70, 60, 64), shiftIntoLeadWindow(50, 64, 60), shiftIntoLeadWindow(61, 55, 57)],
    [64, 62, 57],
  );
  assert.deepEqual(S.scalePitches.slice(0, 6), [48, 50, 52, 53, 55, 57]);
  assert.deepEqual(
    [nearestScalePitch(S, 61), nearestScalePitch(S, 63), moveScaleSteps(S, 60, 2), moveScaleSteps(S, 49, -5)],
    [60, 62, 64, 48],
  );
  assert.deepEqual([nearestChordTonePitch(S, 61, [7, 11, 2]), nearestChordTonePitch(S, 61, [])], [62, 60]);
});

test('early-start retarget moves floor-hugging pitches in bars 0 and 1 only', () => {
  const S = leadState();
  const C = [0, 4, 7];
  assert.equal(retargetEarlySaxStartPitch(S, 53, null, C, false, 2, 53, 60), 53, 'bar 2 untouched');
  assert.equal(retargetEarlySaxStartPitch(S, 58, null, C, false, 0, 53, 59), 58, 'not near the floor');
  assert.equal(retargetEarlySaxStartPitch(S, 53, null, C, true, 0, 53, 59), 53, 'strong beat, no previous pitch');
  // Off the beat at the floor: target 56, the chord tone 55 scores 0.2 against 57's 1.0.
  assert.equal(retargetEarlySaxStartPitch(S, 53, null, C, false, 0, 53, 59), 55);
  // On the beat after a floor note: target 57; 55 scores 2 - 1.4 + 0.36, 57 scores 0.5 + 0.72.
  assert.equal(retargetEarlySaxStartPitch(S, 54, 53, C, true, 1, 53, 61), 55);
  assert.equal(retargetEarlySaxStartPitch(S, 54, 53, [9, 0, 4], true, 1, 53, 61), 57);
  assert.equal(retargetEarlySaxStartPitch(S, 40, null, C, false, 0, 53, 59), 55, 'clamped first');
});

test('difficulty level: locked level first, then the tempo bands', () => {
  const cases = [
    [{ aiDifficulty: ' HARD ' }, 'hard'],
    [{ bpm: 100 }, 'easy'],
    [{ bpm: 101 }, 'normal'],
    [{ bpm: 135 }, 'normal'],
    [{ bpm: 136 }, 'hard'],
    [{ bpm: 0 }, 'normal'],
    [{ bpm: 'x' }, 'normal'],
    [{}, 'normal'],
  ];
  for (const [cfg, want] of cases) assert.equal(leadDifficultyForCfg(cfg), want, JSON.stringify(cfg));
});
