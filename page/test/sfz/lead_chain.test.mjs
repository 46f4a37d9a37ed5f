// The lead saxophone chain of a sampled note over a fake audio context: its wiring, the controllers' effect, the
// bend range, the envelope's hold and fall after the transient, and the echo send.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeAudioContext } from '../support/fake_audio_context.mjs';
import { FakeClock } from '../support/clock.mjs';
import { createSfzState } from '../../src/sfz/state.js';
import { createSfzEngine } from '../../src/sfz/engine.js';
import { bendCents, sendAmount } from '../../src/sfz/lead_math.js';

const PLANS = {
  lead: { idx: 0, name: 'Lead', isViewer: true, isDrums: false },
  bass: { idx: 1, name: 'Bass', isViewer: false, isDrums: false, mainProg: 33 },
};

/** An engine with a decoded sample for the lead and the bass, over a fake context (or the one given). */
async function readyEngine({ sendBus = null, ctx = new FakeAudioContext() } = {}) {
  const clock = new FakeClock();
  const state = createSfzState();
  state.cfg.sax = { mode: 'reedmoor', prog: 'p.sfz' };
  state.cfg.bass = { mode: 'lowbraid', prog: 'p.sfz' };
  state.dirs.sax = { kind: 'filelist' };
  state.dirs.bass = { kind: 'filelist' };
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
  ctx.decodeAudioData = async () => ({ duration: 2 });
  for (const kind of ['sax', 'bass']) await engine.loadPatch(kind);
  for (const plan of Object.values(PLANS)) engine.schedule(ctx, ctx.destination, 0, 0.1, 60, 100, plan, 0, null, null);
  await clock.advance(1);
  return { engine, ctx };
}

/** The gain a note's source reaches the destination through, and the echo send after it (or null). */
function outsOf(src, dest) {
  const seen = new Set();
  const queue = [src];
  while (queue.length) {
    const node = queue.shift();
    if (node.outputs.includes(dest)) return { env: node, send: node.outputs.find((o) => o !== dest) ?? null };
    for (const next of node.outputs.filter((o) => !seen.has(o))) {
      seen.add(next);
      queue.push(next);
    }
  }
  return null;
}

/** Plays one note (the viewer's by default) and answers the context, the nodes the note made, its envelope and send. */
async function playNote(ready, { leadOpts = null, vel = 100, t0 = 1, t1 = 1.5, plan = PLANS.lead } = {}) {
  const { engine, ctx } = ready;
  const before = ctx.nodes.length;
  const played = engine.schedule(ctx, ctx.destination, t0, t1, 60, vel, plan, 0, null, leadOpts);
  const nodes = ctx.nodes.slice(before);
  const src = nodes.find((n) => n.kind === 'buffer');
  // A source that did not start is off the graph: its envelope is then the one it made.
  const made = nodes.find((n) => n.outputs.includes(ctx.destination));
  const outs = outsOf(src, ctx.destination) ?? { env: made, send: made?.outputs.find((o) => o !== ctx.destination) };
  return { played, ctx, nodes, src, ...outs };
}

/** A lead note's chain: what its source runs through before its envelope, in the order it was built. */
const chainNodes = (nodes, note) => nodes.filter((n) => n.kind !== 'buffer' && n !== note.env && n !== note.send);
/** The nodes that feed `node`. */
const feeding = (ctx, node) => ctx.nodes.filter((n) => n.outputs.includes(node));

/** What nodes do for a note: each one's kind, wiring and parameters, with the automation since its last rewind. */
function describe(nodes, bus) {
  const since = (events) => events.slice(events.findLastIndex((e) => e[0] === 'cancel' && e[2] === 0) + 1);
  const name = (o) => (o === bus ? 'bus' : o.kind === 'destination' ? 'destination' : nodes.indexOf(o));
  return nodes.map((node) => ({
    kind: node.kind,
    type: node.type,
    outputs: node.outputs.map(name),
    params: Object.fromEntries(
      Object.entries(node)
        .filter(([, v]) => v && Array.isArray(v.events))
        .map(([key, p]) => [key, { value: p.value, events: since(p.events) }]),
    ),
  }));
}

/** Plays one viewer note through the engine and answers the context and the note's nodes. */
async function leadNote({ leadOpts = null, vel = 100, t0 = 1, t1 = 1.5, sendBus = null } = {}) {
  const note = await playNote(await readyEngine({ sendBus }), { leadOpts, vel, t0, t1 });
  assert.equal(note.played, true);
  const biquads = note.nodes.filter((n) => n.kind === 'biquad');
  const byType = (type, freq) =>
    biquads.find((b) => b.type === type && (freq === undefined || b.frequency.value === freq));
  return { ...note, byType };
}

test('the sample runs through the filters and the grit path into the envelope', async () => {
  const { src, env, byType, nodes } = await leadNote({ t0: 1, t1: 2 });
  const path = [src];
  while (path.at(-1) !== env && path.length < 12) path.push(path.at(-1).outputs[0]);
  const [input, ...filters] = path.slice(1, -1);
  assert.deepEqual(
    filters.map((n) => `${n.type}@${n.frequency.value}`),
    ['highpass@180', 'peaking@2450', 'peaking@980', 'peaking@3350', 'highshelf@5600', 'lowpass@6200'],
  );
  // The filters hear silence from the end of the fall (2.11 s) to the source's stop, and ring out before the chain
  // leaves the graph with what they hold.
  assert.deepEqual(input.gain.events.at(-1), ['set', 0, 2.11]);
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

test('a lead note keeps its nodes wired until its sample ends; then its source and chain leave the graph', async () => {
  const bus = new FakeAudioContext().createGain();
  const { ctx, nodes, src, env, send } = await leadNote({ sendBus: bus });
  const chain = chainNodes(nodes, { env, send });
  assert.equal(chain.length, 12, 'the first lead note builds its chain');
  assert.deepEqual([env.outputs, send.outputs], [[ctx.destination, send], [bus]]);
  assert.ok(!nodes.some((n) => n.disconnected), 'nothing is let go while the note sounds');
  ctx.end(src);
  // Left connected, every note's source and chain would hang on the kept echo bus and the destination and add to the
  // graph for as long as the piece plays. The chain is kept off the graph, the envelope and send silent (nothing
  // feeds them), for the next note.
  assert.deepEqual(src.outputs, []);
  assert.deepEqual(
    chain.filter((n) => n.outputs.some((o) => !chain.includes(o))),
    [],
  );
  assert.deepEqual(feeding(ctx, env), []);
});

test("a later note takes an ended note's chain, envelope and send, as built; a sounding note's are never shared", async () => {
  const bus = new FakeAudioContext().createGain();
  const ready = await readyEngine({ sendBus: bus });
  // The first note moves every controller of the chain, ahead of and after its end.
  const busy = {
    ccOn: [
      [1, 120],
      [2, 110],
      [74, 127],
    ],
    ccSchedule: [1, 2, 74].flatMap((cc) => [
      { t: 1.2, cc, val: 30 },
      { t: 2.5, cc, val: 90 },
    ]),
    pbOn: 12000,
  };
  const first = await playNote(ready, { leadOpts: busy, t0: 1, t1: 1.5, vel: 127 });
  const overlap = await playNote(ready, { t0: 1.4, t1: 1.9 });
  assert.equal(overlap.nodes.length, 15, 'a note while the first sounds builds its own chain, envelope and send');
  ready.ctx.end(overlap.src);
  ready.ctx.end(first.src);

  const plain = { ccOn: [[74, 40]], ccSchedule: [{ t: 3.2, cc: 1, val: 64 }] };
  const later = await playNote(ready, { leadOpts: plain, t0: 3, t1: 3.6, vel: 90 });
  assert.deepEqual(
    later.nodes.map((n) => n.kind),
    ['buffer'],
    'only the source is new',
  );
  const taken = [...chainNodes(first.nodes, first), first.env, first.send];
  assert.deepEqual(
    [later.src.outputs[0], later.env, later.send],
    [taken[0], first.env, first.send],
    'last freed first',
  );
  const fresh = await playNote(await readyEngine({ sendBus: bus }), { leadOpts: plain, t0: 3, t1: 3.6, vel: 90 });
  assert.deepEqual(describe(taken, bus), describe([...chainNodes(fresh.nodes, fresh), fresh.env, fresh.send], bus));
});

test('a sampled note whose source cannot start goes to the SoundFont and leaves nothing wired to it', async (t) => {
  for (const [name, plan] of Object.entries(PLANS)) {
    await t.test(name, async () => {
      const bus = new FakeAudioContext().createGain();
      const ready = await readyEngine({ sendBus: bus });
      const createBufferSource = ready.ctx.createBufferSource.bind(ready.ctx);
      ready.ctx.createBufferSource = () => {
        const src = createBufferSource();
        src.start = () => {
          throw new Error('InvalidStateError');
        };
        return src;
      };
      const { played, src, env, send, nodes } = await playNote(ready, { plan, leadOpts: { ccOn: [[1, 60]] } });
      assert.equal(played, false);
      // A source and chain wired to the destination and the kept echo bus would stay in the graph for good.
      assert.deepEqual(src.outputs, []);
      assert.deepEqual(feeding(ready.ctx, env), []);
      assert.deepEqual(send?.outputs ?? [bus], [bus]);
      assert.equal(nodes.length, name === 'lead' ? 15 : 2);
      // Its nodes serve the next note.
      ready.ctx.createBufferSource = createBufferSource;
      const next = await playNote(ready, { plan });
      assert.deepEqual([next.played, next.nodes.length, next.env], [true, 1, env]);
    });
  }
});
