// Suspends and resumes of an audio context: the hand-over stops at once, the synthesizer is quiet and the context's
// outlet off its destination before the state changes, and both come back only once the context runs with its
// clock moving. Driven by a fake clock; the worklet's answers come when the test gives them, as a busy worklet thread
// would give them late.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeClock } from '../support/clock.mjs';
import { FakeAudioContext } from '../support/fake_audio_context.mjs';
import { intervalWhileRunning } from '../../src/core/awake.js';
import { audioOutlet } from '../../src/core/audio_outlet.js';
import { addReportSink, forgetReports } from '../../src/core/report.js';
import { CLOCK_STILL_MS, OUTLET_OFF_MS, QUIET_ACK_MS, createAudioQuiet } from '../../src/sound/audio_quiet.js';

/**
 * A context with its outlet, the helper over a synthesizer whose quiet the test confirms, and a 25 ms hand-over on
 * the context. The log holds the steps in order: quiet/loud, the outlet off/on its destination, suspend/resume.
 */
function fixture({ linked = true } = {}) {
  const clock = new FakeClock();
  const ctx = new FakeAudioContext({ clock: linked ? clock : null });
  const log = [];
  const acks = [];
  let quietNow = false;
  const quiet = (c, on) => {
    assert.equal(c, ctx);
    log.push([on ? 'quiet' : 'loud', ctx.state, ctx.currentTime]);
    quietNow = on;
    return new Promise((resolve) => acks.push(resolve));
  };
  for (const op of ['suspend', 'resume']) {
    const real = ctx[op].bind(ctx);
    ctx[op] = () => {
      log.push([op, quietNow ? 'quiet' : 'loud', ctx.currentTime]);
      return real();
    };
  }
  const outlet = audioOutlet(ctx);
  const [connect, disconnect] = [outlet.connect.bind(outlet), outlet.disconnect.bind(outlet)];
  outlet.connect = (target) => {
    assert.equal(target, ctx.destination);
    log.push(['on', ctx.state, ctx.currentTime]);
    return connect(target);
  };
  outlet.disconnect = () => {
    log.push(['off', ctx.state, ctx.currentTime]);
    return disconnect();
  };
  const q = createAudioQuiet({ clock, quiet });
  const handed = [];
  const slot = {};
  const win = { setInterval: clock.setInterval, clearInterval: clock.clearInterval };
  intervalWhileRunning(win, ctx, () => handed.push(clock.now), 25, slot, 'timer');
  const reports = [];
  forgetReports();
  const drop = addReportSink((label) => reports.push(label));
  const ack = () => acks.splice(0).forEach((resolve) => resolve());
  const ops = () => log.map((e) => `${e[0]}${e[0] === 'suspend' || e[0] === 'resume' ? `:${e[1]}` : ''}`);
  const feeds = () => outlet.outputs.includes(ctx.destination);
  return { clock, ctx, q, log, ops, ack, handed, reports, drop, feeds };
}

test('a suspend holds the hand-over at once, quiets the synthesizer, silences the output, then suspends', async () => {
  const f = fixture();
  await f.clock.advance(100);
  const before = f.handed.length;
  const paused = f.q.suspend(f.ctx);
  assert.equal(f.q.heading(f.ctx), 'suspended', 'heading for suspended at once');
  await f.clock.advance(400);
  assert.equal(f.handed.length, before, 'nothing handed over once the suspend began');
  assert.equal(f.ctx.state, 'running', 'still running while the worklet has not answered');
  assert.deepEqual(f.ops(), ['quiet']);
  assert.equal(f.feeds(), true, 'the output is on until the quiet is confirmed');
  f.ack();
  await f.clock.advance(1);
  assert.equal(f.feeds(), false, 'the outlet is off its destination once the quiet is confirmed');
  assert.equal(f.ctx.state, 'running', 'not suspended before the render thread went past the change');
  await f.clock.advance(50);
  await paused;
  assert.equal(f.ctx.state, 'suspended');
  assert.deepEqual(f.ops(), ['quiet', 'off', 'suspend:quiet']);
  const [off, suspended] = [f.log[1], f.log[2]];
  assert.ok(suspended[2] - off[2] >= (2 * 128) / f.ctx.sampleRate, `two blocks rendered silent first: ${f.log}`);
  assert.deepEqual(f.reports, []);
  f.drop();
});

test('a worklet that does not answer in time: the context is never suspended unquiet and plays on', async () => {
  const f = fixture();
  await f.clock.advance(50);
  let retry = null;
  f.q.suspend(f.ctx).then((r) => (retry = r));
  await f.clock.advance(QUIET_ACK_MS - 1);
  assert.equal(f.ctx.state, 'running');
  const handed = f.handed.length;
  await f.clock.advance(1);
  assert.equal(retry, true, 'worth another try');
  assert.equal(f.ctx.state, 'running', 'left running');
  assert.equal(f.q.heading(f.ctx), 'running');
  await f.clock.advance(100);
  assert.ok(f.handed.length > handed, 'the hand-over goes on');
  // The late answer changes nothing; the next suspend waits for its own answer and then suspends.
  f.ack();
  await f.clock.advance(50);
  assert.equal(f.ctx.state, 'running');
  const next = f.q.suspend(f.ctx);
  await f.clock.advance(QUIET_ACK_MS - 1);
  f.ack();
  await f.clock.advance(50);
  assert.equal(await next, false);
  assert.equal(f.ctx.state, 'suspended');
  assert.deepEqual(f.ops(), ['quiet', 'loud', 'quiet', 'off', 'suspend:quiet'], 'never suspended before the answer');
  assert.deepEqual(f.reports, ['synthesizer quiet'], 'reported once');
  f.drop();
});

test('a resume brings the output and the synthesizer back only once the clock moved; then the hand-over goes on', async (t) => {
  const cases = [
    ['through the helper', (f) => f.q.resume(f.ctx)],
    ['by another area', (f) => f.ctx.resume()],
  ];
  for (const [name, resume] of cases) {
    await t.test(name, async () => {
      const f = fixture();
      f.q.suspend(f.ctx);
      await f.clock.advance(1);
      f.ack();
      await f.clock.advance(50);
      assert.equal(f.ctx.state, 'suspended');
      const handed = f.handed.length;
      resume(f);
      await f.clock.advance(0);
      assert.equal(f.ctx.state, 'running');
      assert.equal(f.feeds(), false, 'the output stays off while the clock has not moved');
      assert.equal(f.handed.length, handed, 'no hand-over before the quiet ends');
      await f.clock.advance(100);
      const [resumeAt, on, loud] = ['resume', 'on', 'loud'].map((op) => f.log.find((e) => e[0] === op));
      assert.ok(resumeAt, `${name}: resumed (${f.ops()})`);
      assert.equal(resumeAt[1], 'quiet', 'resumed while quiet');
      assert.ok(on && on[1] === 'running' && on[2] > resumeAt[2], `output back once the clock moved: ${f.log}`);
      assert.ok(loud && f.log.indexOf(loud) > f.log.indexOf(on), `loud after the output is back: ${f.log}`);
      assert.equal(f.feeds(), true);
      assert.ok(f.handed.length > handed, 'the hand-over goes on');
      assert.equal(f.q.heading(f.ctx), 'running');
      f.drop();
    });
  }
});

test('Pause and Play in quick succession end as the last click asked, never changing state unquiet', async (t) => {
  const cases = [
    // [clicks, the final state, whether the hand-over runs, the context's steps]
    [['suspend', 'resume'], 'running', true, ['quiet', 'loud']],
    [['suspend', 'resume', 'suspend'], 'suspended', false, ['quiet', 'off', 'suspend:quiet']],
    // A Play while the output goes silent: the context never suspends, its output comes back.
    [['suspend', 'ack', 'resume', 'suspend', 'resume'], 'running', true, ['quiet', 'off', 'on', 'loud']],
    [
      ['suspend', 'ack', 'settle', 'resume', 'suspend', 'resume'],
      'running',
      true,
      ['quiet', 'off', 'suspend:quiet', 'resume:quiet', 'on', 'loud'],
    ],
  ];
  for (const [clicks, state, runs, steps] of cases) {
    await t.test(clicks.join(' '), async () => {
      const f = fixture();
      await f.clock.advance(50);
      let open = 0;
      for (const click of clicks) {
        if (click === 'ack') f.ack();
        else if (click === 'settle') await f.clock.advance(50);
        else {
          open += 1;
          f.q[click](f.ctx).then(() => (open -= 1));
        }
        await f.clock.advance(1);
      }
      f.ack();
      await f.clock.advance(100);
      assert.equal(open, 0, 'every click is answered');
      assert.equal(f.ctx.state, state);
      assert.equal(f.q.heading(f.ctx), state);
      const handed = f.handed.length;
      await f.clock.advance(100);
      assert.equal(f.handed.length > handed, runs, 'the hand-over');
      assert.deepEqual(f.ops(), steps);
      assert.equal(f.feeds(), state === 'running', 'the output is on exactly when the context runs');
      f.drop();
    });
  }
});

test('a context whose clock stands still after a resume is reported once and never changes state again', async () => {
  // Its pipeline is stopped while the web view counts it as playing: the next resume that starts the pipeline
  // holds the page for good, so a later Pause and Play leave its state alone.
  const f = fixture({ linked: false });
  f.ctx.currentTime = 3;
  f.q.suspend(f.ctx);
  await f.clock.advance(1);
  f.ack();
  // A clock standing still holds the suspend no longer than OUTLET_OFF_MS.
  await f.clock.advance(OUTLET_OFF_MS);
  assert.equal(f.ctx.state, 'suspended');
  let done = false;
  f.q.resume(f.ctx).then(() => (done = true));
  await f.clock.advance(CLOCK_STILL_MS - 20);
  assert.deepEqual(f.reports, []);
  assert.equal(f.q.stuck(f.ctx), false);
  await f.clock.advance(20);
  assert.deepEqual(f.reports, ['audio clock']);
  assert.ok(done);
  assert.equal(f.q.stuck(f.ctx), true);
  const steps = ['quiet', 'off', 'suspend:quiet', 'resume:quiet', 'on', 'loud'];
  assert.deepEqual(f.ops(), steps, 'no state change to shake it');
  for (const click of ['suspend', 'resume', 'suspend', 'resume']) {
    await f.q[click](f.ctx);
    await f.clock.advance(CLOCK_STILL_MS);
  }
  assert.deepEqual(f.ops(), steps, 'Pause and Play leave the stuck context as it is');
  assert.equal(f.ctx.state, 'running');
  assert.deepEqual(f.reports, ['audio clock'], 'reported once');
  f.drop();
});

test('a quiet the worklet answers late is waited for before a resume of a context suspended meanwhile', async () => {
  // Another area suspended the context directly while the synthesizer's quiet was on its way.
  const f = fixture();
  f.q.suspend(f.ctx);
  await f.clock.advance(10);
  await f.ctx.suspend();
  f.q.resume(f.ctx);
  await f.clock.advance(QUIET_ACK_MS - 100);
  assert.equal(f.ctx.state, 'suspended', 'the resume waits for the answer');
  f.ack();
  await f.clock.advance(100);
  assert.equal(f.ctx.state, 'running');
  assert.deepEqual(f.ops(), ['quiet', 'suspend:quiet', 'resume:quiet', 'loud']);
  f.drop();
});
