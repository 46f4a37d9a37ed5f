// The lead saxophone chain of a sampled note over a fake audio context: its wiring, the controllers' effect, the
// bend range, the envelope's hold and fall after the transient, and the echo send.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeAudioContext } from '../support/fake_audio_context.mjs';
import { FakeClock } from '../support/clock.mjs';
import { createSfzState } from '../../src/sfz/state.js';
import { createSfzEngine } from '../../src/sfz/engine.js';
import { bendCents, sendAmount } from '../../src/sfz/lead_math.js';

/** Plays one viewer note through the engine and answers the context and the note's nodes. */
async function leadNote({ leadOpts = null, vel = 100, t0 = 1, t1 = 1.5, sendBus = null } = {}) {
  const clock = new FakeClock();
  const state = createSfzState();
  state.cfg.sax = { mode: 'reedmoor', prog: 'p.sfz' };
  state.dirs.sax = { kind: 'filelist' };
  const engine = createSfzEngine({
    state,
    clock,
    hasPermission: async () => true,
    mixer: () => null,
    sendBus: () => sendBus,
    warmup: () => {},
    readText: async () => '<region> sample=s.wav pitch_keycenter=60',
    readBytes: async () => new ArrayBuffer(4),
  });
  const ctx = new FakeAudioContext();
  ctx.decodeAudioData = async () => ({ duration: 2 });
  await engine.loadPatch('sax');
  const plan = { idx: 0, name: 'Lead', isViewer: true, isDrums: false };
  engine.schedule(ctx, ctx.destination, 0, 0.1, 60, vel, plan, 0, null, null);
  await clock.advance(1);
  const before = ctx.nodes.length;
  assert.equal(engine.schedule(ctx, ctx.destination, t0, t1, 60, vel, plan, 0, null, leadOpts), true);
  const nodes = ctx.nodes.slice(before);
  const biquads = nodes.filter((n) => n.kind === 'biquad');
  const byType = (type, freq) =>
    biquads.find((b) => b.type === type && (freq === undefined || b.frequency.value === freq));
  const env = nodes.find((n) => n.kind === 'gain' && n.outputs.includes(ctx.destination));
  return { ctx, nodes, src: nodes.find((n) => n.kind === 'buffer'), env, byType };
}

test('the sample runs through the filters and the grit path into the envelope', async () => {
  const { src, env, byType, nodes } = await leadNote();
  const path = [src];
  while (path.at(-1) !== env && path.length < 12) path.push(path.at(-1).outputs[0]);
  assert.deepEqual(
    path.slice(1, -1).map((n) => `${n.type}@${n.frequency.value}`),
    ['highpass@180', 'peaking@2450', 'peaking@980', 'peaking@3350', 'highshelf@5600', 'lowpass@6200'],
  );
  const shaper = nodes.find((n) => n.kind === 'shaper');
  assert.equal(shaper.oversample, '2x');
  assert.equal(shaper.curve.length, 256);
  assert.ok(Math.abs(shaper.curve[255] - Math.tanh(2.1) * 0.88) < 1e-6);
  assert.ok(byType('highpass').outputs.includes(byType('bandpass', 2600)), 'grit taps the high-pass output');
  assert.equal(src.detune.events.length, 0, 'no lead options: no scoop');
});

test('controller 74 at 127 opens the low-pass to 10200 Hz, presence to 3900 Hz and bite to 4020 Hz', async () => {
  const { byType } = await leadNote({ leadOpts: { ccOn: [[74, 127]] } });
  assert.deepEqual(byType('lowpass').frequency.last('linear'), ['linear', 10200, 1]);
  const peaks = [2450, 3350].map((f) => byType('peaking', f).frequency.last('linear')[1]);
  assert.deepEqual(peaks, [3900, 4020]);
});

test('pitch bends span two semitones, and a bent note scoops up to its bend', async () => {
  assert.ok(Math.abs(bendCents(16383) - 199.98) < 0.01);
  assert.equal(bendCents(0), -200);
  const { src } = await leadNote({ leadOpts: { pbOn: 16383, pbSchedule: [{ t: 1.3, val: 8192 }] } });
  const [set, rise, bend] = src.detune.events;
  assert.equal(set[0], 'set');
  assert.ok(set[1] < 199.98 - 5 && set[1] >= 199.98 - 20, `scoop below the bend: ${set[1]}`);
  assert.ok(Math.abs(rise[1] - 199.98) < 0.01);
  assert.deepEqual(bend, ['linear', 0, 1.3]);
});

test('after the attack transient a lead note holds and falls over 110 ms; the source stops 30 ms later', async () => {
  const { env, src } = await leadNote({ leadOpts: { ccOn: [[1, 40]] }, t0: 1, t1: 2 });
  const ev = env.gain.events;
  const cancel = ev.findIndex((e) => e[0] === 'cancel');
  const after = ev.slice(cancel + 1);
  assert.deepEqual(after[0], ['set', 0, 1]);
  assert.ok(
    after[1][2] > 1 && after[2][2] > after[1][2] && after[2][2] <= 1.055,
    'peak then settle within the transient',
  );
  assert.deepEqual(
    after.slice(-2).map((e) => [e[0], e[2]]),
    [
      ['set', 2],
      ['linear', 2.11],
    ],
  );
  assert.ok(Math.abs(after.at(-2)[1] - (100 / 127) * 0.95) < 1e-9, 'back to the note level for the fall');
  assert.ok(after[2][1] > after.at(-2)[1], 'a long note settles above it (boost)');
  assert.ok(Math.abs(src.stoppedAt - 2.14) < 1e-9);
});

test('the echo send: from the envelope into the bus, at most 0.60', async () => {
  assert.equal(sendAmount({ t0: 0, t1Eff: 2, vel: 127, leadOpts: null }), 0.6);
  assert.ok(Math.abs(sendAmount({ t0: 0, t1Eff: 0.2, vel: 60, leadOpts: null }) - 0.15) < 1e-9);
  const ctx = new FakeAudioContext();
  const bus = ctx.createGain();
  const { env } = await leadNote({ sendBus: bus, vel: 127, t0: 1, t1: 3 });
  const send = env.outputs.find((n) => n.outputs.includes(bus));
  assert.deepEqual(send.gain.events, [['set', 0.6, 1]]);
});

test('a lead note keeps its nodes wired until its sample ends, then lets all of them go', async () => {
  const bus = new FakeAudioContext().createGain();
  const { ctx, nodes, src, env } = await leadNote({ sendBus: bus });
  const send = env.outputs.find((n) => n.outputs.includes(bus));
  assert.ok(nodes.length > 10, 'the chain is made per note');
  assert.ok(!nodes.some((n) => n.disconnected), 'nothing is let go while the note sounds');
  ctx.end(src);
  // Left connected, the chain would hang on the kept echo bus and the destination, and each note would add to the
  // graph for as long as the piece plays.
  assert.deepEqual(
    nodes.filter((n) => !n.disconnected),
    [],
  );
  assert.deepEqual([env.outputs, send.outputs], [[], []]);
});
