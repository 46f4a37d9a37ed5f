import { test } from 'node:test';
import assert from 'node:assert/strict';

import { __sfMakeSaxBodyProfile, bodyProfileControls, centsToBend, semitonesToBend } from '../../src/sound/sax_body.js';
import { __sfBuildGenericSaxPitchShape, __sfBuildSaxTransitionDirectives } from '../../src/sound/sax_transitions.js';
import { planSaxSustainMotion } from '../../src/sound/sax_motion.js';

const near = (a, b, eps = 1e-9) => Math.abs(a - b) < eps;

test('body profile', async (t) => {
  for (const [name, args, expected] of [
    [
      'alto 64 vel 92 sustain',
      ['alto', 64, 92, 'sustain'],
      { resonance: 85, brightness: 57, breath: 46, reverb: 102, chorus: 13, expr: 114, attack: 46, release: 59 },
    ],
    [
      'tenor low note attack',
      ['tenor', 40, 30, 'attack'],
      { resonance: 88, brightness: 54, breath: 66, reverb: 105, chorus: 16, expr: 106, attack: 52, release: 60 },
    ],
    [
      'empty phase is attack, missing numbers default',
      ['alto', 'x', undefined, ''],
      __sfMakeSaxBodyProfile('alto', 64, 92, 'attack'),
    ],
    [
      'unknown phase adds nothing, kind other than tenor is alto',
      ['soprano', 88, 127, 'Glide'],
      { resonance: 78, brightness: 70, breath: 48, reverb: 99, chorus: 16, expr: 116, attack: 46, release: 56 },
    ],
  ]) {
    await t.test(name, () => assert.deepEqual(__sfMakeSaxBodyProfile(...args), expected));
  }
  await t.test('sending order of the controllers', () => {
    assert.deepEqual(
      bodyProfileControls(__sfMakeSaxBodyProfile('alto', 64, 92, 'sustain')).map(([cc]) => cc),
      [2, 11, 71, 74, 73, 72, 91, 93],
    );
  });
  await t.test('values stay within each controller range', () => {
    for (const phase of ['attack', 'legato', 'sustain']) {
      for (const note of [0, 36, 60, 96, 127]) {
        const p = __sfMakeSaxBodyProfile('tenor', note, 127, phase);
        assert.ok(p.attack >= 10 && p.breath <= 102 && p.chorus <= 34, JSON.stringify(p));
      }
    }
  });
});

test('pitch-bend arithmetic at two semitones', async (t) => {
  for (const [name, value, expected] of [
    ['centre', centsToBend(0), 8192],
    ['+100 cents', centsToBend(100), 12288],
    ['-200 cents', centsToBend(-200), 0],
    ['+200 cents clamps', centsToBend(200), 16383],
    ['-2.5 steps round half up', centsToBend((-2.5 / 8192) * 200), 8190],
    ['semitones clamp to 1.8', semitonesToBend(5), centsToBend(180)],
  ]) {
    await t.test(name, () => assert.equal(value, expected));
  }
});

test('legato detection', async (t) => {
  const dir = (t0, t1, prevNote, prevEnd, bias, note = 62) =>
    __sfBuildSaxTransitionDirectives('alto', note, 90, t0, t1, null, prevNote, prevEnd, { legatoBias: bias });
  for (const [name, args, phase] of [
    ['30 ms gap, two semitones', [1.03, 1.5, 60, 1.0, 0], 'legato'],
    ['130 ms gap, two semitones', [1.13, 1.5, 60, 1.0, 0], 'attack'],
    ['repeated key overlapping by 50 ms', [0.95, 1.5, 62, 1.0, 0, 62], 'legato'],
    ['repeated key 120 ms later', [1.12, 1.5, 62, 1.0, 0, 62], 'attack'],
    ['overlap of 20 ms beyond the bound', [0.98, 1.5, 60, 1.0, 0], 'attack'],
    ['same overlap with full bias', [0.98, 1.5, 60, 1.0, 1], 'legato'],
    ['fifth with 60 ms gap', [1.06, 1.5, 55, 1.0, 0], 'legato'],
    ['octave with 60 ms gap', [1.06, 1.5, 50, 1.0, 0], 'attack'],
    ['octave with 30 ms gap', [1.03, 1.5, 50, 1.0, 0], 'legato'],
    ['no previous note', [1.03, 1.5, null, null, 0], 'attack'],
  ]) {
    await t.test(name, () => {
      const d = dir(...args);
      assert.equal(d.phase, phase);
      assert.equal(d.allowLegato, phase === 'legato');
    });
  }
  await t.test('legato settles controllers after keeping breath and expression', () => {
    const d = dir(1.03, 1.5, 60, 1.0, 0);
    assert.deepEqual(d.ccOn[0], [68, 127]);
    assert.deepEqual(
      d.ccSchedule.slice(0, 2).map((e) => e.cc),
      [11, 2],
    );
    assert.ok(d.ccSchedule.every((e, i, a) => i < 3 || e.t >= a[i - 1].t));
  });
  await t.test('a detached note with room after it gets a tail release', () => {
    const d = __sfBuildSaxTransitionDirectives('alto', 62, 90, 0, 1, 1.5, null, null, {});
    const tail = d.ccSchedule.slice(-2);
    assert.deepEqual(
      tail.map((e) => e.cc),
      [11, 2],
    );
    assert.ok(near(tail[0].t, 0.88) && near(tail[1].t, 0.91));
  });
  await t.test('bad input answers the fallback record', () => {
    const d = __sfBuildSaxTransitionDirectives('alto', 60, 90, 0, 1, null, null, null, {
      get legatoBias() {
        throw new Error('boom');
      },
    });
    assert.deepEqual(d, {
      phase: 'attack',
      allowLegato: false,
      gapPrev: 9,
      gapNext: 9,
      interval: null,
      dyn: 0,
      longAmt: 0,
      ccOn: [[68, 127]],
      ccSchedule: [],
    });
  });
});

test('generic pitch shape', async (t) => {
  await t.test('no shape for notes of 0.05 s or less', () => {
    assert.equal(__sfBuildGenericSaxPitchShape('alto', 60, 90, 0, 0.05, null, null, null), null);
  });
  const cases = [];
  for (const kind of ['alto', 'tenor']) {
    for (const [dur, prevGap, iv] of [
      [0.06, null, 0],
      [0.3, 0.02, 2],
      [0.9, 0.03, 4],
      [1.5, null, 0],
      [0.45, 0.5, 7],
    ]) {
      for (const t0 of [0, 0.517, 3.21]) cases.push([kind, dur, prevGap, iv, t0]);
    }
  }
  await t.test('schedules are in time order and end on the centre at t1 + 0.018', () => {
    for (const [kind, dur, prevGap, iv, t0] of cases) {
      const prevEnd = prevGap === null ? null : t0 - prevGap;
      const prevNote = prevGap === null ? null : 64 + iv;
      const s = __sfBuildGenericSaxPitchShape(kind, 64, 96, t0, t0 + dur, t0 + dur + 0.3, prevNote, prevEnd);
      const label = JSON.stringify({ kind, dur, prevGap, iv, t0 });
      assert.ok(
        s.pbSchedule.every((e, i, a) => i === 0 || e.t >= a[i - 1].t),
        label,
      );
      const last = s.pbSchedule[s.pbSchedule.length - 1];
      assert.equal(last.val, 8192, label);
      assert.ok(near(last.t, t0 + dur + 0.018), label);
      assert.ok(s.pbOn >= 0 && s.pbOn <= 16383, label);
    }
  });
  for (const [name, kind, note, vel, dur, cents, bend] of [
    ['alto, soft short middle note', 'alto', 64, 54, 0.24, -14, 7619],
    ['tenor, soft short middle note', 'tenor', 64, 54, 0.24, -12, 7700],
    ['alto high note keeps the 10 cent floor', 'alto', 90, 54, 0.24, -10, 7782],
    ['tenor high note is raised to the floor', 'tenor', 90, 54, 0.24, -10, 7782],
    ['alto loud long low note', 'alto', 40, 127, 1.5, -36, 6717],
  ]) {
    await t.test(`attack scoop: ${name} (${cents} cents)`, () => {
      const s = __sfBuildGenericSaxPitchShape(kind, note, vel, 2, 2 + dur, null, null, null);
      assert.equal(s.saxPhase, 'attack');
      assert.equal(s.pbOn, bend);
      assert.equal(s.pbOn, centsToBend(cents));
    });
  }
  await t.test('legato from above starts bent up towards the previous pitch', () => {
    const s = __sfBuildGenericSaxPitchShape('alto', 64, 96, 1.02, 1.4, null, 66, 1.0);
    assert.equal(s.saxPhase, 'legato');
    assert.equal(s.pbOn, semitonesToBend(2 * (0.82 + (0.14 / 0.95) * 0.05)));
  });
  await t.test('no lip below 0.42 s', () => {
    for (const t0 of [0, 0.1, 0.2, 0.3, 0.4, 0.5]) {
      const s = __sfBuildGenericSaxPitchShape('alto', 64, 96, t0, t0 + 0.41, null, null, null);
      assert.ok(!s.pbSchedule.some((e) => e.val > 8192 && e.t > t0 + 0.09), 'only the attack lift bends up');
    }
  });
});

test('sustain motion', async (t) => {
  await t.test('nothing for notes shorter than 0.18 s', () => {
    assert.deepEqual(planSaxSustainMotion('alto', 64, 90, 0, 0.17, null), []);
  });
  await t.test('held preview (no user shape) gets the attack bend and vibrato', () => {
    const ev = planSaxSustainMotion('alto', 64, 90, 0, 1.5, null);
    const bends = ev.filter((e) => 'pb' in e);
    assert.ok(near(bends[0].t, 0.002) && bends[0].pb < 8192, 'attack bend below centre');
    assert.ok(bends.length > 8, 'vibrato steps');
    assert.equal(bends[bends.length - 1].pb, 8192);
  });
  await t.test('a lead note with a generic shape gets stages but no bend', () => {
    const opts = __sfBuildGenericSaxPitchShape('alto', 64, 90, 0, 1.5, null, null, null);
    const ev = planSaxSustainMotion('alto', 64, 90, 0, 1.5, opts);
    assert.ok(!ev.some((e) => 'pb' in e));
    assert.deepEqual(
      ev
        .filter((e) => 'cc' in e)
        .slice(0, 4)
        .map((e) => e.cc),
      [1, 11, 74, 2],
    );
    assert.deepEqual(
      ev.filter((e) => e.out).map((e) => e.out),
      ['body', 'bloom', 'body'],
    );
  });
  await t.test('controller stages A to D of a long alto note', () => {
    const ev = planSaxSustainMotion('alto', 64, 108, 0, 2, { ccOn: [[68, 127]] });
    const mod = ev.filter((e) => e.cc === 1);
    assert.deepEqual(
      mod.map((e) => e.t.toFixed(3)),
      ['0.120', '0.340', '0.640', '0.960'],
    );
    assert.deepEqual(
      mod.map((e) => e.val),
      [13, 50, 44, 30],
    );
    const exprA = ev.find((e) => e.cc === 11);
    assert.ok(near(exprA.t, 0.12), 'stage A sends expression at tA itself');
  });
});
