// Notes reach the worklet synthesizer in one message per scheduler tick, each call stamped with its audio time, and
// the worklet's runner makes each call at that time. Driven through js-synthesizer's real worklet proxy over a port
// that offers exactly the MessagePort interface, so the page can use only what the library has.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';

import { FakeAudioContext } from './support/fake_audio.mjs';
import { FakeClock, FakeSynth, SYNTH_OPS, flush, loadJoined, makeEngine } from './support/fake_synth.mjs';
import { BATCH_FUNCTION, BATCH_OPS, batchModuleSource, createSynthBatch } from '../../src/sound/synth_batch.js';
import { synthCall } from '../../src/sound/synth_calls.js';
import { realWorklet } from './support/real_worklet.mjs';
import { tinySoundFont } from './support/tiny_sf2.mjs';

const JSSynth = createRequire(import.meta.url)('js-synthesizer');

/** A posted batch's calls as [time, operation, ...arguments]. */
function readBatch(events) {
  const calls = [];
  for (let at = 0; at < events.length; at += 5) {
    const code = events[at + 1];
    calls.push([events[at], BATCH_OPS[code >> 2], ...events.slice(at + 2, at + 2 + (code & 3))]);
  }
  return calls;
}

/** The batch the page posts for these [time, operation, ...arguments] calls. */
function batchOf(calls, extra = {}) {
  let posted = null;
  const batch = createSynthBatch({ callFunction: (name, message) => (posted = message) }, () => undefined);
  const clock = { currentTime: 0 };
  const view = batch.view(clock);
  for (const [time, op, ...args] of calls) {
    clock.currentTime = time;
    view[op](...args);
  }
  batch.flush();
  return { ...posted, ...extra };
}

/** A MessagePort: an EventTarget with postMessage, start, close and the two handler slots. The worklet's side
 * answers every call that waits for an answer (loadSFont answers font 1). */
class FakePort extends EventTarget {
  constructor() {
    super();
    this.sent = [];
    this.onmessage = null;
    this.onmessageerror = null;
  }
  postMessage(message, transfer = []) {
    this.sent.push(message);
    if (message.id < 0) return;
    const val = message.method === 'loadSFont' ? 1 : undefined;
    queueMicrotask(() =>
      this.dispatchEvent(new MessageEvent('message', { data: { id: message.id, method: message.method, val } })),
    );
    void transfer;
  }
  start() {}
  close() {}
}

function withWorkletNode(fn) {
  const saved = globalThis.AudioWorkletNode;
  globalThis.AudioWorkletNode = class {
    constructor(ctx) {
      this.port = new FakePort();
      this.inner = ctx.createGain();
    }
    connect(...args) {
      return this.inner.connect(...args);
    }
    disconnect(...args) {
      return this.inner.disconnect(...args);
    }
  };
  return fn().finally(() => {
    globalThis.AudioWorkletNode = saved;
  });
}

/** An engine over the real worklet proxy; `batch` says whether the worklet has the batch runner. */
async function realEngine(batch = true) {
  const ctx = new FakeAudioContext();
  const clock = new FakeClock(ctx);
  const dest = ctx.createGain();
  const made = makeEngine(ctx, clock, {
    library: {
      available: () => true,
      create: async (c) => {
        const synth = new JSSynth.AudioWorkletNodeSynthesizer();
        synth.init(48000);
        const node = synth.createAudioNode(c, {});
        return { synth, node, batch };
      },
      loadSoundFont: loadJoined,
    },
  });
  await made.engine.ensure(ctx, dest);
  const port = made.engine.state.node.port;
  port.sent.length = 0;
  /** What reached the synthesizer since: its calls and batches (not its questions, such as getGain). */
  const calls = () => port.sent.filter((m) => m.method === 'callFunction' || m.method.startsWith('midi'));
  return { ctx, clock, dest, port, calls, ...made };
}

/** The worklet's side: the runner installed from its module text on a stand-in global scope and synthesizer. */
function worklet() {
  const scope = { currentTime: 0, sampleRate: 48000, console: { warn: () => {} } };
  const host = {};
  new Function('globalThis', 'AudioWorkletGlobalScope', batchModuleSource())(scope, host);
  const synth = {
    calls: [],
    blocks: 0,
    render() {
      this.blocks += 1;
    },
  };
  for (const op of SYNTH_OPS) synth[op] = (...args) => synth.calls.push([scope.currentTime, op, ...args]);
  /** Renders 128-frame blocks until `until` seconds. */
  const renderUntil = (until) => {
    while (scope.currentTime < until - 1e-12) {
      synth.render([[new Float32Array(128)]]);
      scope.currentTime += 128 / scope.sampleRate;
    }
  };
  return { scope, synth, renderUntil, run: (batch) => host[BATCH_FUNCTION](synth, batch) };
}

const LEAD_OPTS = {
  ccOn: [[68, 127]],
  ccSchedule: [{ t: 0.3, cc: 1, val: 90 }],
  pbOn: [7000],
  pbSchedule: [{ t: 0.4, val: 8192 }],
  preOffSameKey: true,
  saxPhase: 'attack',
};
// One tick's notes: a lead note with its expression and two background notes, overlapping.
const TICK = [
  [0.1, 1.5, 64, 92, 0, null, LEAD_OPTS],
  [0.05, 0.5, 60, 100, 3, 2, null],
  [0.2, 0.7, 48, 80, 9, 2, null],
];

test('a scheduler tick reaches the worklet as one message carrying its calls in time order', () =>
  withWorkletNode(async () => {
    const s = await realEngine();
    s.env.mixer = { tracks: { 2: { vol: 0.5 } } };
    for (const note of TICK) s.engine.scheduleNoteCh(s.ctx, s.dest, ...note);
    await flush();
    assert.equal(
      s.calls().length,
      1,
      s
        .calls()
        .map((m) => m.method)
        .join(' '),
    );
    const [message] = s.calls();
    assert.equal(message.method, 'callFunction');
    assert.equal(message.args[0], BATCH_FUNCTION);
    const events = readBatch(message.args[1].events);
    const times = events.map((e) => e[0]);
    assert.deepEqual(
      times,
      [...times].sort((a, b) => a - b),
      'in time order',
    );
    const on = (ch) => events.find((e) => e[1] === 'midiNoteOn' && e[2] === ch);
    assert.deepEqual(on(3), [0.05, 'midiNoteOn', 3, 60, 50]);
    assert.deepEqual(on(0).slice(0, 2), [0.1, 'midiNoteOn']);
    const off = events.filter((e) => e[1] === 'midiNoteOff').map((e) => [e[0], e[2], e[3]]);
    assert.deepEqual(
      off,
      [
        [0.1, 0, 64],
        [0.5, 3, 60],
        [0.7, 9, 48],
        [1.5, 0, 64],
      ],
      'the pre-off, then the note-offs',
    );
    const pre = events.findIndex((e) => e[1] === 'midiNoteOff' && e[2] === 0);
    assert.ok(pre < events.indexOf(on(0)), 'the pre-off comes before its note-on at the same time');
    await s.clock.advance(2000);
    assert.equal(s.calls().length, 1, 'no timer sends anything later');
  }));

// A phrase: a lead line whose notes touch (each note-off at the next note-on's time), each with its expression, over
// three-note chords whose notes start together, and the tick above: more calls than the outbox first holds.
const PHRASE = [
  ...TICK,
  ...[62, 64, 65, 67, 69, 67, 65, 64].map((key, i) => [
    0.8 + i * 0.25,
    1.05 + i * 0.25,
    key,
    70 + i * 5,
    0,
    null,
    { ...LEAD_OPTS, ccSchedule: [{ t: 0.85 + i * 0.25, cc: 11, val: 100 - i }], saxPhase: i ? 'legato' : 'attack' },
  ]),
  ...[0.8, 1.3, 1.8].flatMap((t) => [48, 52, 55].map((key) => [t, t + 0.5, key, 64, 5, 3, null])),
];

test("the worklet makes a batch's calls at the times the timers made them", () =>
  withWorkletNode(async () => {
    // The same notes through the timers (a worklet without the runner) and through the batch.
    const timed = await realEngine(false);
    const seen = [];
    timed.port.postMessage = (m) => {
      if (m.method.startsWith('midi')) seen.push([timed.ctx.currentTime, m.method, ...m.args]);
    };
    for (const note of TICK) timed.engine.scheduleNoteCh(timed.ctx, timed.dest, ...note);
    await timed.clock.advance(2000);

    const batched = await realEngine(true);
    for (const note of TICK) batched.engine.scheduleNoteCh(batched.ctx, batched.dest, ...note);
    await flush();
    const w = worklet();
    w.run(batched.calls()[0].args[1]);
    w.renderUntil(2);
    const block = 128 / 48000;
    assert.equal(w.synth.calls.length, seen.length);
    const key = (c) => c.slice(1).join(' ');
    assert.deepEqual([...w.synth.calls.map(key)].sort(), [...seen.map(key)].sort(), 'the same calls');
    for (const [at, ...call] of w.synth.calls) {
      const twin = seen.find((c) => key(c) === call.join(' ') && Math.abs(c[0] - at) <= block);
      assert.ok(twin, `${call.join(' ')} at ${at} is within a block of the timers' time`);
    }
    const order = (calls) => calls.filter((c) => c[2] === 0).map(key);
    assert.deepEqual(order(w.synth.calls), order(seen), 'the lead channel in the same order');
  }));

test("a phrase's calls reach the synthesizer as the batch of [time, operation, ...arguments] arrays carried them", () =>
  withWorkletNode(async () => {
    // Recorded from the page when each call was posted as an array of its own, in the order the worklet made them.
    const recorded = JSON.parse(readFileSync(new URL('./fixtures/phrase_calls.json', import.meta.url), 'utf8'));
    const s = await realEngine();
    s.env.mixer = { tracks: { 2: { vol: 0.5 }, 3: { vol: 0.8 } } };
    for (const note of PHRASE) s.engine.scheduleNoteCh(s.ctx, s.dest, ...note);
    await flush();
    assert.equal(s.calls().length, 1);
    const posted = s.calls()[0].args[1];
    assert.deepEqual(readBatch(posted.events), recorded, 'posted');
    const w = worklet();
    w.run(posted);
    w.renderUntil(4);
    assert.deepEqual(
      w.synth.calls.map((c) => c.slice(1)),
      recorded.map((c) => c.slice(1)),
      'made by the worklet in that order',
    );
  }));

test('the worklet runner: block timing, clearing and refused calls', async (t) => {
  await t.test('a call is made before the block nearest its time; calls of one time keep their order', () => {
    const w = worklet();
    const block = 128 / 48000;
    w.run(
      batchOf([
        [0.01, 'midiNoteOff', 0, 60],
        [0.01, 'midiNoteOn', 0, 62, 90],
        [0, 'midiControl', 0, 7, 100],
      ]),
    );
    w.run(batchOf([[0.005, 'midiPitchBend', 0, 9000]]));
    w.renderUntil(0.02);
    assert.deepEqual(
      w.synth.calls.map((c) => c[1]),
      ['midiControl', 'midiPitchBend', 'midiNoteOff', 'midiNoteOn'],
    );
    for (const [at, op, , ,] of w.synth.calls) {
      const want = { midiControl: 0, midiPitchBend: 0.005, midiNoteOff: 0.01, midiNoteOn: 0.01 }[op];
      assert.ok(Math.abs(at - want) <= block / 2 + 1e-12, `${op} at ${at}, wanted ${want}`);
    }
  });
  await t.test('a call already due is made before the next block', () => {
    const w = worklet();
    w.renderUntil(0.5);
    w.run(batchOf([[0.1, 'midiNoteOn', 1, 60, 100]]));
    w.renderUntil(0.51);
    assert.equal(w.synth.calls.length, 1);
    assert.ok(w.synth.calls[0][0] < 0.5 + 128 / 48000);
  });
  await t.test('clear drops every waiting call, then takes the new ones', () => {
    const w = worklet();
    w.run(
      batchOf([
        [0.2, 'midiNoteOn', 0, 60, 100],
        [0.4, 'midiNoteOff', 0, 60],
      ]),
    );
    w.renderUntil(0.3);
    w.run(batchOf([[0.35, 'midiAllNotesOff']], { clear: true }));
    w.renderUntil(1);
    assert.deepEqual(
      w.synth.calls.map((c) => c[1]),
      ['midiNoteOn', 'midiAllNotesOff'],
    );
  });
  await t.test('quiet renders silence without computing and makes no call; the waiting calls come once it ends', () => {
    const w = worklet();
    w.run(
      batchOf([
        [0.01, 'midiNoteOn', 0, 60, 100],
        [0.05, 'midiNoteOff', 0, 60],
      ]),
    );
    w.run({ quiet: true });
    const out = [new Float32Array(128).fill(0.5), new Float32Array(128).fill(0.5)];
    w.synth.render(out);
    assert.ok(
      out.every((ch) => ch.every((v) => v === 0)),
      'silence',
    );
    w.renderUntil(0.03);
    assert.equal(w.synth.blocks, 0, 'nothing computed');
    assert.deepEqual(w.synth.calls, [], 'no call made');
    w.run({ quiet: false });
    w.renderUntil(0.1);
    assert.deepEqual(
      w.synth.calls.map((c) => c[1]),
      ['midiNoteOn', 'midiNoteOff'],
    );
    assert.ok(w.synth.calls[0][0] >= 0.03, 'the note due meanwhile comes with the first block after');
    assert.ok(w.synth.blocks > 0);
  });
  await t.test('calls of unknown operations, bad codes or bad times and batches of another form are dropped', () => {
    const w = worklet();
    const on = BATCH_OPS.indexOf('midiNoteOn') * 4 + 3;
    delete w.synth.midiAllSoundsOff; // an operation this synthesizer lacks
    w.run({ events: [[0, 'midiNoteOn', 0, 62, 1]] });
    // prettier-ignore
    w.run({
      events: new Float64Array([
        0, BATCH_OPS.length * 4, 0, 0, 0,
        0, BATCH_OPS.indexOf('midiAllSoundsOff') * 4, 0, 0, 0,
        0, on + 0.5, 0, 60, 1,
        0, -1, 0, 60, 1,
        Number.NaN, on, 0, 60, 1,
        0, on, 0, 61, 1,
        0, on, 0, 63, // a call cut short
      ]),
    });
    w.renderUntil(0.01);
    assert.deepEqual(
      w.synth.calls.map((c) => c.slice(1)),
      [['midiNoteOn', 0, 61, 1]],
    );
  });
});

test("the worklet's blocks are the library's own, before and after the wasm heap grows, made with no view or post per block", async () => {
  // Two worklets, one with the page's module: the processor of each plays the same notes on the same SoundFont,
  // sent as the library's proxy sends them (ours gets one of them in a batch).
  const worklets = { ours: await realWorklet({ before: [batchModuleSource()] }), plain: await realWorklet() };
  const procs = {};
  let id = 0;
  const ask = async (proc, method, ...args) => {
    const at = proc.port.posts.length;
    proc.port.receive({ id: ++id, method, args });
    for (let i = 0; i < 100 && !proc.port.posts.slice(at).some((m) => m.id === id); i += 1) await flush();
    const answer = proc.port.posts.slice(at).find((m) => m.id === id);
    assert.ok(answer && !answer.error, `${method}: ${answer?.error?.message ?? 'no answer'}`);
    return answer.val;
  };
  for (const [key, w] of Object.entries(worklets)) {
    procs[key] = new w.processors['js-synthesizer']({ processorOptions: {} });
    assert.equal(await ask(procs[key], 'loadSFont', tinySoundFont()), 1);
  }
  /** `count` blocks of each processor; answers them, the views ours made and what each posted meanwhile. */
  const blocks = (count) => {
    const run = { ours: [], plain: [], views: worklets.ours.made.views, posts: {} };
    const before = Object.fromEntries(Object.entries(procs).map(([key, p]) => [key, p.port.posts.length]));
    for (let i = 0; i < count; i += 1) {
      for (const key of ['ours', 'plain']) {
        const block = [new Float32Array(128), new Float32Array(128)];
        assert.equal(procs[key].process([], [block]), true);
        run[key].push(block);
      }
    }
    run.views = worklets.ours.made.views - run.views;
    for (const [key, p] of Object.entries(procs)) run.posts[key] = p.port.posts.length - before[key];
    return run;
  };
  const same = (run, what) => {
    const loudest = Math.max(...run.ours.flatMap((block) => [...block[0]].map(Math.abs)));
    assert.ok(loudest > 0.01, `${what}: a signal to compare`);
    run.ours.forEach((block, i) => assert.deepEqual(block, run.plain[i], `${what}: block ${i}`));
  };

  await ask(procs.ours, 'callFunction', BATCH_FUNCTION, batchOf([[0, 'midiNoteOn', 0, 71, 100]]));
  await ask(procs.plain, 'midiNoteOn', 0, 71, 100);
  const first = blocks(20);
  same(first, 'before a growth');
  assert.deepEqual(first.posts, { ours: 0, plain: 20 }, "the library's processor posts its status in each block");
  assert.equal(first.views, 2, 'two views, made for the first block');
  assert.equal(blocks(10).views, 0, 'none while the heap stays');

  for (const { wasm } of Object.values(worklets)) {
    const heap = wasm.HEAPU8.buffer;
    wasm._malloc(heap.byteLength);
    assert.notEqual(wasm.HEAPU8.buffer, heap, 'the heap grew');
  }
  for (const proc of Object.values(procs)) await ask(proc, 'midiNoteOn', 1, 64, 90);
  const grown = blocks(20);
  same(grown, 'after a growth');
  assert.equal(grown.views, 2, 'made again once, for the first block after the growth');
});

test("the worklet drops the synthesizer's status posts; its answers all go", () => {
  class Port {
    constructor() {
      this.sent = [];
    }
    postMessage(message) {
      this.sent.push(message);
    }
  }
  new Function('globalThis', 'AudioWorkletGlobalScope', batchModuleSource())({ MessagePort: Port }, {});
  const status = (playing) => ({ id: -1, method: 'updateStatus', val: { playing, playerPlaying: false } });
  const port = new Port();
  for (const m of [
    status(true),
    { id: 4, method: 'callFunction' },
    status(false),
    { id: 5, method: 'getGain', val: 1 },
  ]) {
    port.postMessage(m);
  }
  assert.deepEqual(
    port.sent.map((m) => m.id),
    [4, 5],
  );
});

test('a stop clears what the worklet holds before it silences the synthesizer', () =>
  withWorkletNode(async () => {
    const s = await realEngine();
    s.engine.scheduleNoteCh(s.ctx, s.dest, 0.3, 0.9, 64, 100, 0, null, null);
    await flush();
    s.port.sent.length = 0;
    s.engine.scheduleNoteCh(s.ctx, s.dest, 0.5, 0.9, 67, 100, 0, null, null);
    s.engine.stopAll();
    await flush();
    const [first, ...rest] = s.calls();
    assert.equal(first.method, 'callFunction');
    assert.deepEqual(first.args[1], { clear: true, events: new Float64Array(0) }, 'the unsent note is dropped too');
    assert.deepEqual(rest.map((m) => m.method).slice(-2), ['midiAllNotesOff', 'midiAllSoundsOff']);
    assert.ok(rest.every((m) => m.method !== 'callFunction'));
  }));

test('a synthesizer without the runner still gets its notes from the timers', async () => {
  const ctx = new FakeAudioContext();
  const clock = new FakeClock(ctx);
  const s = makeEngine(ctx, clock);
  await s.engine.ensure(ctx, ctx.createGain());
  assert.ok(s.synths[0] instanceof FakeSynth);
  s.engine.scheduleNoteCh(ctx, ctx.createGain(), 0.1, 0.2, 60, 100, 3, null, null);
  await clock.advance(100);
  assert.deepEqual(s.synths[0].of('midiNoteOn'), [['midiNoteOn', 3, 60, 100]]);
});

test("the engine's quiet reaches the worklet after the notes of the same task, and answers once the worklet took it", () =>
  withWorkletNode(async () => {
    const s = await realEngine();
    s.engine.scheduleNoteCh(s.ctx, s.dest, 0.3, 0.9, 64, 100, 0, null, null);
    let took = false;
    s.engine.quiet(s.ctx, true).then(() => (took = true));
    assert.deepEqual(
      s.calls().map((m) => [m.method, m.args[1].quiet]),
      [
        ['callFunction', undefined],
        ['callFunction', true],
      ],
    );
    assert.equal(s.calls()[0].args[1].events.length > 0, true, 'the note first');
    assert.equal(took, false, 'not before the worklet answers');
    await flush();
    assert.equal(took, true);
    assert.equal(s.engine.quiet(new FakeAudioContext(), true), null, 'no synthesizer in another context');
    const plain = await realEngine(false);
    assert.equal(plain.engine.quiet(plain.ctx, true), null, 'none without the runner');
  }));

test('views of one batch: each call stamped with its own view’s clock as it reads at the call, posted in time order', () => {
  const posted = [];
  const tasks = [];
  const batch = createSynthBatch({ callFunction: (name, message) => posted.push([name, message]) }, (fn) =>
    tasks.push(fn),
  );
  const lead = { currentTime: 0.5 };
  const bed = { currentTime: 0.2 };
  const a = batch.view(lead);
  const b = batch.view(bed);
  batch.view({ currentTime: 9 }); // a later view leaves the earlier ones' clocks alone
  a.midiNoteOn(0, 60, 100);
  bed.currentTime = 0.3;
  assert.equal(synthCall(b, 'midiControl', 1, 7, 90), true);
  lead.currentTime = 0.1;
  a.midiNoteOff(0, 60);
  b.midiPitchBend(1, 8192);
  assert.equal(synthCall(a, 'midiTuning', 0), false, 'only the batch’s operations');
  assert.deepEqual(
    BATCH_OPS.filter((op) => typeof a[op] !== 'function'),
    [],
  );
  assert.equal(tasks.length, 1, 'one send for the task');
  tasks[0]();
  // The next task's calls, more than the outbox first held: the batch already posted stays as it was.
  for (let i = 0; i < 100; i += 1) a.midiControl(0, 11, i);
  tasks[1]();
  assert.equal(posted[1][1].events.length, 500);
  assert.deepEqual(readBatch(posted[1][1].events)[99], [0.1, 'midiControl', 0, 11, 99]);
  assert.deepEqual(
    posted.slice(0, 1).map(([name, { clear, events }]) => [name, clear, readBatch(events)]),
    [
      [
        BATCH_FUNCTION,
        false,
        [
          [0.1, 'midiNoteOff', 0, 60],
          [0.3, 'midiControl', 1, 7, 90],
          [0.3, 'midiPitchBend', 1, 8192],
          [0.5, 'midiNoteOn', 0, 60, 100],
        ],
      ],
    ],
  );
  assert.notEqual(posted[0][1].events.buffer, posted[1][1].events.buffer, 'two batches share no buffer');
});
