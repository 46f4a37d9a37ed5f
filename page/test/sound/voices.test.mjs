import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeAudioContext } from './support/fake_audio.mjs';
import { audioOutlet } from '../../src/core/audio_outlet.js';
import { __createSaxVoice, tailVibratoPlan, saxTypeParams } from '../../src/sound/sax_voice.js';
import { __createFluteVoice } from '../../src/sound/flute_voice.js';
import { __createGuitarVoice } from '../../src/sound/guitar_voice.js';
import { __createChordBedVoice, chordEnvelopePlan } from '../../src/sound/chord_bed_voice.js';
import { __tvPickChordKind, chordKindParams } from '../../src/sound/chord_kind.js';
import { __makeChordShaperCurve, __makeSaxShaperCurve, tanhCurve } from '../../src/sound/shaper_curves.js';

const near = (a, b, eps = 1e-9) => Math.abs(a - b) < eps;
const assertEvents = (actual, expected) => {
  assert.equal(actual.length, expected.length, JSON.stringify(actual));
  expected.forEach(([kind, v, t], i) => {
    assert.equal(actual[i][0], kind, `event ${i}`);
    assert.ok(near(actual[i][1], v, 1e-6) && near(actual[i][2], t, 1e-6), `event ${i}: ${actual[i]}`);
  });
};

test('saxophone envelope per type for a 0.90 s preview', async (t) => {
  for (const [type, peakAt, sustain, release] of [
    ['baritone', 0.025, 0.8, 0.32],
    ['soprano', 0.022, 0.74, 0.22], // attack 16 ms is raised to the 22 ms floor
    ['bass', 0.028, 0.82, 0.36],
    ['unknown', 0.022, 0.76, 0.26], // any other type is alto
  ]) {
    await t.test(type, () => {
      const ctx = new FakeAudioContext();
      const v = __createSaxVoice(ctx, type, 220, 0, 0.9, ctx.destination, null, {});
      assertEvents(v.out.gain.events, [
        ['set', 0.0001, 0],
        ['exp', 1, peakAt],
        ['exp', sustain, 0.11],
        ['set', sustain, 0.9],
        ['exp', 0.0001, 0.9 + release],
      ]);
      for (const s of [v.osc, v.osc2, v.vib]) assert.ok(near(s.stoppedAt, 0.9 + release + 0.1));
      assert.deepEqual(v.out.outputs, [ctx.destination]);
    });
  }
});

test('saxophone voice routes breath noise and keeps the second oscillator mix', () => {
  const ctx = new FakeAudioContext();
  const noise = ctx.createBuffer(1, 10, 48000);
  const v = __createSaxVoice(ctx, 'soprano', 440, 1, 2, ctx.destination, noise);
  assert.equal(v.osc2.type, 'square');
  assert.equal(v.osc2.detune.value, -7);
  assert.equal(v.noise.loop, true);
  assert.equal(v.noise.startedAt, 1);
  const breathGain = ctx.ofKind('gain').find((g) => g.gain.value === saxTypeParams('soprano').breath);
  assert.ok(breathGain, 'breath gain at the type level');
});

test('a note of any built-in voice leaves nothing connected once all its sources have ended', async (t) => {
  const noise = (ctx) => ctx.createBuffer(1, 10, 48000);
  const vibTail = { on: true, tailMs: 180, rateHz: 5.5, depthCents: 18, noteEnd: 1.8 };
  // [case, voice builder, sources: oscillators plus vibrato, breath, pick, click or chorus LFO]
  for (const [name, play, sourceCount] of [
    [
      'saxophone with breath and tail vibrato',
      (ctx, dest) => __createSaxVoice(ctx, 'alto', 440, 1, 2, dest, noise(ctx), { vibTail }),
      5,
    ],
    ['flute with breath', (ctx, dest) => __createFluteVoice(ctx, 440, 1, 2, dest, noise(ctx)), 5],
    [
      'clean guitar with its pick',
      (ctx, dest) => __createGuitarVoice(ctx, 'guitar_clean', 110, 1, 2, dest, noise(ctx)),
      3,
    ],
    ['overdriven guitar', (ctx, dest) => __createGuitarVoice(ctx, 'guitar_overdrive', 110, 1, 2, dest, null), 2],
    [
      'short piano chord note with its click',
      (ctx, dest) => __createChordBedVoice(ctx, 'piano', 262, 1, 1.3, dest, noise(ctx), 0.8),
      3,
    ],
    [
      'electric piano with its chorus',
      (ctx, dest) => __createChordBedVoice(ctx, 'epiano', 262, 1, 2, dest, null, 0.8),
      3,
    ],
  ]) {
    await t.test(name, () => {
      const ctx = new FakeAudioContext();
      const dest = ctx.createGain();
      play(ctx, dest);
      const sources = ctx.nodes.filter((n) => n.startedAt !== undefined);
      assert.equal(sources.length, sourceCount);
      const connected = () => ctx.nodes.filter((n) => n !== dest && n.outputs.length > 0);
      // The first source stops last: the note still sounds through it.
      for (const s of sources.slice(1)) ctx.end(s);
      assert.ok(
        connected().some((n) => n.outputs.includes(dest)),
        'still sounding while a source plays',
      );
      ctx.end(sources[0]);
      assert.deepEqual(
        connected().map((n) => n.kind),
        [],
      );
    });
  }
});

test('tail vibrato swell times', async (t) => {
  const alto = saxTypeParams('alto');
  for (const [name, t1, opt, expected] of [
    ['180 ms tail on a 1 s note', 1, { on: true, tailMs: 180 }, { riseFrom: 0.79, peakAt: 0.82, endAt: 1, rate: 5.4 }],
    [
      'scheduler tail beyond the note end',
      1.12,
      { on: true, tailMs: 180, rateHz: 5.5, depthCents: 18, noteEnd: 1 },
      { riseFrom: 0.79, peakAt: 0.82, endAt: 1.02, stopAt: 1.12, rate: 5.5, depth: 18 },
    ],
    ['tail longer than the note starts at t0', 0.1, { on: true, tailMs: 400 }, { riseFrom: 0, peakAt: 0 }],
  ]) {
    await t.test(name, () => {
      const plan = tailVibratoPlan(alto, 0, t1, opt);
      for (const [k, v] of Object.entries(expected)) assert.ok(near(plan[k], v), `${k}: ${plan[k]}`);
    });
  }
  assert.equal(tailVibratoPlan(alto, 0, 1, { on: false }), null);
});

test('flute and guitar envelopes and stop times', () => {
  const ctx = new FakeAudioContext();
  const flute = __createFluteVoice(ctx, 440, 0, 0.05, ctx.destination, null);
  assert.deepEqual(flute.out.gain.last('target'), ['target', 0.0001, 0.05, 0.1]);
  assert.ok(near(flute.osc.stoppedAt, 0.2), 'short flute notes last at least 0.20 s');
  const ac = __createGuitarVoice(ctx, 'guitar_acoustic', 110, 0, 0.9, ctx.destination, null);
  assertEvents(ac.out.gain.events, [
    ['set', 0.0001, 0],
    ['linear', 0.85, 0.004],
    ['exp', 0.1, 0.224],
    ['exp', 0.0001, 1.04],
  ]);
  assert.equal(ac.osc.type, 'triangle');
  const od = __createGuitarVoice(ctx, 'guitar_overdrive', 110, 0, 0.05, ctx.destination, null);
  assert.ok(near(od.out.gain.events[3][2], 0.284), 'release never before decay + 0.10');
  assert.ok(ctx.ofKind('shaper').length === 1, 'only the overdrive has a shaper');
});

test('chord kind chooser', async (t) => {
  for (const [name, track, prog, cfg, kind] of [
    ['generated song with rhodes', 'chords', 0, { chordInstrument: 'Rhodes' }, 'epiano'],
    ['instrument wins over the name', 'organ', 16, { chordInstrument: 'nylon guitar' }, 'guitar'],
    ['Chords on program 48 without instrument', 'chords', 48, {}, 'pad'],
    ['organ by program', 'comp', 17, null, 'organ'],
    ['clav by program 7', 'x', 7, null, 'clav'],
    ['keys by name', 'keys', 40, null, 'piano'],
    ['epiano by program 5', 'x', 5, null, 'epiano'],
    ['guitar by program 27', 'rhythm', 27, null, 'guitar'],
    ['nothing known', 'harmony', 60, null, 'pad'],
    ['program not a number', 'rhythm', undefined, null, 'pad'],
  ]) {
    await t.test(name, () => assert.equal(__tvPickChordKind(track, prog, cfg), kind));
  }
});

test('chord bed envelope and family nudges', async (t) => {
  await t.test('peak and sustain from velocity', () => {
    const plan = chordEnvelopePlan(chordKindParams('organ', null), 0, 1, 1);
    assert.ok(near(plan.peak, 0.19) && near(plan.sustain, 0.19 * 0.92));
    assert.ok(near(plan.attackEnd, 0.006) && near(plan.decayEnd, 0.026));
    assert.equal(chordEnvelopePlan(chordKindParams('pad', null), 0, 1, undefined).v, 0.7);
    assert.equal(chordEnvelopePlan(chordKindParams('pad', null), 0, 1, 0).v, 0.05);
  });
  for (const [family, kind, expect] of [
    ['lofi_chill', 'piano', { lp: 3360, wet: 0.14, k: 5.6 }],
    ['Jazz', 'piano', { lp: 3780, wet: 0 }],
    ['Jazz', 'organ', { wet: 0.14 }],
    ['deep house', 'pad', { lp: 1888, wet: 0.12 }],
    ['cinematic', 'piano', { rel: 0.125, wet: 0.18 }],
  ]) {
    await t.test(`${family} ${kind}`, () => {
      const p = chordKindParams(kind, { family });
      for (const [k, v] of Object.entries(expect)) assert.ok(near(p[k], v, 1e-6), `${k}: ${p[k]}`);
    });
  }
  await t.test('piano click only for short notes, chorus only when wet', () => {
    const ctx = new FakeAudioContext();
    const noise = ctx.createBuffer(1, 10, 48000);
    __createChordBedVoice(ctx, 'piano', 262, 0, 0.3, ctx.destination, noise, 0.8, null);
    assert.equal(ctx.ofKind('buffer').length, 1);
    assert.equal(ctx.ofKind('delay').length, 0);
    __createChordBedVoice(ctx, 'pad', 262, 0, 1, ctx.destination, noise, 0.8, null);
    assert.equal(ctx.ofKind('buffer').length, 1);
    assert.equal(ctx.ofKind('delay').length, 1);
  });
  await t.test("falls back to the context's outlet when the destination refuses", () => {
    const ctx = new FakeAudioContext();
    const bad = ctx.createGain();
    ctx.failConnect = (from, to) => to === bad;
    const v = __createChordBedVoice(ctx, 'organ', 262, 0, 1, bad, null, 0.5, null);
    assert.deepEqual(v.out.outputs, [audioOutlet(ctx)]);
    assert.deepEqual(audioOutlet(ctx).outputs, [ctx.destination]);
  });
});

test('shaping curves', () => {
  const c = tanhCurve(6);
  assert.equal(c.length, 1024);
  assert.ok(near(c[0], -1, 1e-6) && near(c[1023], 1, 1e-6));
  assert.deepEqual(__makeSaxShaperCurve(undefined), tanhCurve(6));
  assert.deepEqual(__makeSaxShaperCurve(99), tanhCurve(20));
  assert.deepEqual(__makeChordShaperCurve(99), tanhCurve(14));
});
