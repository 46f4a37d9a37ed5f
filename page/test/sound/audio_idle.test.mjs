import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeClock } from '../support/clock.mjs';
import { FakeAudioContext } from '../support/fake_audio_context.mjs';
import { forgetReports } from '../../src/core/report.js';
import {
  IDLE_SUSPEND_MS,
  PAUSED_IDLE_MS,
  bindAudioIdle,
  createAudioIdle,
  touchAudio,
  touchPausedAudio,
  wakeAudio,
} from '../../src/sound/audio_idle.js';
import { QUIET_ACK_MS, createAudioQuiet } from '../../src/sound/audio_quiet.js';

function keeper({ busy = () => false } = {}) {
  const clock = new FakeClock();
  const ctx = new FakeAudioContext({ clock });
  const win = {};
  const idle = bindAudioIdle(win, createAudioIdle({ clock, busy }));
  idle.watch(ctx);
  return { clock, ctx, win, idle };
}

test('a quiet context is suspended after the idle time, and only then', async () => {
  const { clock, ctx } = keeper();
  await clock.advance(IDLE_SUSPEND_MS - 1);
  assert.equal(ctx.state, 'running');
  await clock.advance(1);
  assert.equal(ctx.state, 'suspended');
});

test('a context something still needs keeps running until it is free, then goes quiet', async () => {
  let busy = true;
  const { clock, ctx } = keeper({ busy: () => busy });
  await clock.advance(IDLE_SUSPEND_MS * 3);
  assert.equal(ctx.state, 'running');
  busy = false;
  await clock.advance(IDLE_SUSPEND_MS);
  assert.equal(ctx.state, 'suspended');
});

test('the next sound wakes the context first and starts the quiet time again', async (t) => {
  for (const [name, wake] of [
    ['woken through the keeper', ({ win, ctx }) => wakeAudio(win, ctx)],
    ['resumed by another area', ({ ctx }) => ctx.resume()],
  ]) {
    await t.test(name, async () => {
      const k = keeper();
      await k.clock.advance(IDLE_SUSPEND_MS);
      assert.equal(k.ctx.state, 'suspended');
      await wake(k);
      assert.equal(k.ctx.state, 'running', 'running before the note is sent');
      await k.clock.advance(IDLE_SUSPEND_MS - 1);
      assert.equal(k.ctx.state, 'running', 'a full quiet time after the wake');
      await k.clock.advance(1);
      assert.equal(k.ctx.state, 'suspended');
    });
  }
});

test('a touch gives a ringing release a full quiet time', async () => {
  const { clock, ctx, win } = keeper();
  await clock.advance(IDLE_SUSPEND_MS - 10);
  touchAudio(win, ctx);
  await clock.advance(IDLE_SUSPEND_MS - 1);
  assert.equal(ctx.state, 'running');
  await clock.advance(1);
  assert.equal(ctx.state, 'suspended');
});

test('quiet times set for the window time the next quiet time; a time that is not a positive number is refused', async () => {
  const { clock, ctx, win, idle } = keeper();
  assert.deepEqual(idle.times(), { idleMs: IDLE_SUSPEND_MS, pausedMs: PAUSED_IDLE_MS });
  for (const bad of [{ idleMs: 0 }, { pausedMs: -5 }, { idleMs: Number.NaN }, { pausedMs: '100' }]) {
    assert.throws(() => idle.setTimes(bad), RangeError, JSON.stringify(bad));
  }
  idle.setTimes({ pausedMs: 300 });
  assert.deepEqual(idle.times(), { idleMs: IDLE_SUSPEND_MS, pausedMs: 300 }, 'the other time is kept');
  touchPausedAudio(win, ctx);
  await clock.advance(299);
  assert.equal(ctx.state, 'running');
  await clock.advance(1);
  assert.equal(ctx.state, 'suspended');
  idle.setTimes({ idleMs: 100 });
  await wakeAudio(win, ctx);
  await clock.advance(100);
  assert.equal(ctx.state, 'suspended', 'the wake starts the new idle time');
});

test('a context of an area woken for the first time is watched from then on; a closed one is forgotten', async () => {
  const { clock, win } = keeper();
  const own = new FakeAudioContext({ clock });
  await wakeAudio(win, own);
  await clock.advance(IDLE_SUSPEND_MS);
  assert.equal(own.state, 'suspended');
  await own.resume();
  await own.close();
  await clock.advance(IDLE_SUSPEND_MS * 2);
  assert.equal(own.state, 'closed');
  assert.equal(clock.pending, 0, 'no timer is left for a closed context');
});

test('a context whose synthesizer did not confirm its quiet in time stays running and is tried again later', async () => {
  const clock = new FakeClock();
  const ctx = new FakeAudioContext({ clock });
  // The worklet answers only the quiet requests the test lets through, as a worklet thread far behind would.
  let answering = false;
  const asked = [];
  const quiet = (c, on) => {
    asked.push(on);
    return answering || !on ? Promise.resolve() : new Promise(() => {});
  };
  const idle = createAudioIdle({ clock, states: createAudioQuiet({ clock, quiet }) });
  idle.watch(ctx);
  forgetReports();
  await clock.advance(IDLE_SUSPEND_MS + QUIET_ACK_MS);
  assert.equal(ctx.state, 'running', 'not suspended without the answer');
  assert.deepEqual(asked, [true, false], 'left quiet again');
  answering = true;
  await clock.advance(IDLE_SUSPEND_MS);
  assert.equal(ctx.state, 'suspended', 'suspended at the next try');
  assert.deepEqual(asked, [true, false, true]);
});
