// The lead restyle and its blend: targets, strong-beat anchoring, phrase ends, short notes, the pitch window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mulberry32 } from '../../src/generator/primitives.js';
import { blendLeadProfileResult } from '../../src/learning/apply/blend.js';
import { nearestPitchToTargets } from '../../src/learning/apply/notes.js';
import {
  anchorStrongBeats,
  applyLeadStyleProfileV1,
  endPhrases,
  restyleContext,
  thinShortNotes,
} from '../../src/learning/apply/restyle.js';
import { restyleTargets } from '../../src/learning/apply/restyle_targets.js';

const PPQ = 480;
const n = (t, dur, note, vel = 90) => ({ t, dur, note, vel });
const always = (v) => () => v;
const C_MAJOR = { key: { pc: 0, mode: 'major' }, lengthBars: 4 };
const PROFILE = { hints: { motif_repeat_strength: 0.6, target_phrase_gap_beats: 1 }, long_ratio: 0.3 };

test('targets: hints, then top-level statistics, then defaults; zero counts as missing; clamped', () => {
  const cases = [
    ['nothing', {}, { gap: 0.55, motif: 0, hold: 0.35, triad: 0.6, short: 0.35, long: 0.18, rest: 0.3, leap: 0.15 }],
    ['hint 0 falls through', { hints: { target_long_ratio: 0 }, long_ratio: 0.4 }, { long: 0.4 }],
    ['both 0 give the default', { hints: { target_long_ratio: 0 }, long_ratio: 0 }, { long: 0.18 }],
    ['motif4 then motif3', { motif4_repeat_ratio: 0, motif3_repeat_ratio: 0.25 }, { motif: 0.25 }],
    ['clamped', { hints: { target_phrase_gap_beats: 9, target_leap_ratio: 0.001 } }, { gap: 3, leap: 0.02 }],
    ['text is not a number', { hints: { rest_bias: '0.9' } }, { rest: 0.3 }],
  ];
  for (const [name, profile, want] of cases) {
    const got = restyleTargets(profile);
    for (const [k, v] of Object.entries(want)) assert.equal(got[k], v, `${name}: ${k}`);
  }
});

test('fewer than 3 notes or no profile: the same list back; blending it with itself gives a trimmed copy', () => {
  const two = [n(0, 600, 60), n(480, 480, 62)];
  assert.equal(applyLeadStyleProfileV1(two, C_MAJOR, PPQ, [1], PROFILE, always(0)), two);
  const three = [n(0, 480, 60), n(480, 480, 62), n(960, 480, 64)];
  assert.equal(applyLeadStyleProfileV1(three, C_MAJOR, PPQ, [1], null, always(0)), three);
  const blended = blendLeadProfileResult(two, two, 0.7);
  assert.notEqual(blended, two);
  assert.deepEqual(blended, [n(0, 480, 60), n(480, 480, 62)]);
});

test('blend: influence ends, different lengths, equal lengths mixed note by note', () => {
  const base = [n(0, 480, 60, 80), n(960, 480, 64, 100)];
  const styled = [n(100, 240, 62, 120), { t: 960, dur: 960, note: 67 }];
  const longer = [...styled, n(1920, 480, 60)];
  const cases = [
    ['k 0', base, styled, 0, base],
    ['k 1', base, styled, 1, styled],
    ['k 0.999', base, styled, 0.999, styled],
    ['longer styled at 0.49', base, longer, 0.49, base],
    ['longer styled at 0.01', base, longer, 0.01, base],
    ['longer styled at 0.5', base, longer, 0.5, longer],
    ['empty base', [], styled, 0.3, styled],
    ['empty styled', base, [], 0.3, base],
  ];
  for (const [name, a, b, k, want] of cases) assert.equal(blendLeadProfileResult(a, b, k), want, name);
  // 0.25: start 25, duration 420, pitch 60.5 -> 61, velocity 90; the missing styled velocity counts as the base's
  assert.deepEqual(blendLeadProfileResult(base, styled, 0.25), [n(25, 420, 61, 90), n(960, 600, 65, 100)]);
});

test('strong beats: 0.05 beat before a bar takes the new bar chord; 0.05 beat before beat 2 does not', () => {
  const lead = [n(1920 - 24, 200, 66), n(480 - 24, 200, 66), n(960, 200, 61), n(3840, 200, 64)];
  const { notes, ctx } = restyleContext(
    lead,
    C_MAJOR,
    PPQ,
    [1, 5, 1],
    { hints: { target_strongbeat_triad_ratio: 1 } },
    always(0),
  );
  anchorStrongBeats(notes, ctx);
  const byStart = Object.fromEntries(notes.map((m) => [m.t, m.note]));
  assert.equal(byStart[1896], 67, 'bar 1 is degree 5 (G B D): F# goes to G');
  assert.equal(byStart[456], 66, 'not a strong beat');
  assert.equal(byStart[960], 60, 'beat 3 of bar 0 (C E G): C# goes to C');
  assert.equal(byStart[3840], 64, 'already a chord tone');
});

test('phrase ends: a held phrase end that would run into the next note ends 0.10 beat before it', () => {
  const lead = [n(0, 480, 60), n(480, 480, 62), n(960, 240, 64), n(1440, 480, 65), n(1920, 480, 67)];
  const profile = { hints: { cadence_hold_bias: 1, target_phrase_gap_beats: 0.4, target_long_ratio: 0.85 } };
  const { notes, ctx } = restyleContext(lead, C_MAJOR, PPQ, [1], profile, always(0));
  endPhrases(notes, ctx);
  const held = notes.find((m) => m.t === 960);
  assert.equal(held.t + held.dur, 1440 - 48, 'the hold wanted 1.43 beats but stops 0.10 beat before the next note');
  assert.equal(notes[3].t, 1440 + 110, 'the next note then moves later to leave the phrase gap');
});

test('short notes: a short passing note between steps is merged into the note before it', () => {
  const lead = [n(0, 400, 60), n(420, 100, 61), n(540, 400, 62), n(960, 100, 72), n(1100, 100, 60), n(1400, 100, 74)];
  const { notes, ctx } = restyleContext(lead, C_MAJOR, PPQ, [1], { hints: { target_short_ratio: 0.05 } }, always(0.99));
  thinShortNotes(notes, ctx);
  assert.equal(notes.length, 5);
  assert.deepEqual(notes.slice(0, 2), [n(0, 520, 60), n(540, 400, 62)]);
});

test('nearest pitch: the closest octave of the targets in the window, earlier target first on a tie', () => {
  const cases = [
    [61, [60, 62], 48, 84, 60],
    [66, [67, 71, 74], 48, 84, 67],
    [50, [72], 60, 84, 60],
    [50, [72], 70, 71, 50],
  ];
  for (const [note, targets, min, max, want] of cases) {
    assert.equal(nearestPitchToTargets(note, targets, min, max), want);
  }
});

test('random leads: sorted, no overlaps, pitches within the window, input untouched, same draws same result', () => {
  for (let s = 1; s <= 40; s += 1) {
    const rng = mulberry32(s);
    const lead = [];
    let t = 0;
    for (let i = 0; i < 40; i += 1) {
      t += [120, 240, 480, 960, 1440][Math.floor(rng() * 5)];
      lead.push(n(t, [60, 120, 240, 480, 900][Math.floor(rng() * 5)], 55 + Math.floor(rng() * 20), 70 + (i % 30)));
    }
    const copy = structuredClone(lead);
    const profile = {
      hints: { motif_repeat_strength: (s % 5) / 4, target_phrase_gap_beats: 0.3 + (s % 7) / 3, rest_bias: 0.8 },
    };
    const cfg = { key: { pc: s % 12, mode: s % 2 ? 'minor' : 'major' }, lengthBars: 0 };
    const out = applyLeadStyleProfileV1(lead, cfg, PPQ, [1, 4, 5, 1], profile, mulberry32(s * 7));
    const again = applyLeadStyleProfileV1(lead, cfg, PPQ, [1, 4, 5, 1], profile, mulberry32(s * 7));
    assert.deepEqual(lead, copy, `seed ${s}: input changed`);
    assert.deepEqual(out, again);
    const lo = Math.max(24, Math.min(...lead.map((m) => m.note)) - 5);
    const hi = Math.min(108, Math.max(...lead.map((m) => m.note)) + 5);
    for (let i = 0; i < out.length; i += 1) {
      assert.ok(out[i].note >= lo && out[i].note <= hi, `seed ${s}: pitch ${out[i].note} outside ${lo}..${hi}`);
      assert.ok(out[i].dur >= 1 && out[i].t >= 0);
      if (i > 0) assert.ok(out[i - 1].t <= out[i].t, `seed ${s}: unsorted`);
      if (i > 0 && out[i].t > out[i - 1].t) assert.ok(out[i - 1].t + out[i - 1].dur <= out[i].t, `seed ${s}: overlap`);
    }
  }
});
