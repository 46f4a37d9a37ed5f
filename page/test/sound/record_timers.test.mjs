import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeClock } from '../support/clock.mjs';
import { FakeAudioContext } from '../support/fake_audio_context.mjs';
import { clearRecordTimers, recordTimer } from '../../src/sound/record_timers.js';

function record() {
  const clock = new FakeClock();
  const ctx = new FakeAudioContext({ clock });
  const fired = [];
  const rec = { clock, ctx, timeouts: [] };
  return {
    clock,
    ctx,
    fired,
    rec,
    at: (ms, name) => recordTimer(rec, ms, () => fired.push([name, Math.round(ctx.currentTime * 1000)])),
  };
}

test('a timer that comes due while the context is suspended waits for it and then for the audio time still missing', async () => {
  const { clock, ctx, fired, at } = record();
  at(100, 'note on');
  at(400, 'note off');
  await clock.advance(50);
  await ctx.suspend();
  await clock.advance(1000);
  assert.deepEqual(fired, [], 'nothing reaches the synthesizer while suspended');
  await ctx.resume();
  await clock.advance(400);
  assert.deepEqual(
    fired,
    [
      ['note on', 100],
      ['note off', 400],
    ],
    'each at its own audio time',
  );
});

test('a stop cancels the timers that wait for the context as well', async () => {
  const { clock, ctx, fired, rec, at } = record();
  at(10, 'note on');
  await ctx.suspend();
  await clock.advance(50);
  clearRecordTimers(rec);
  await ctx.resume();
  await clock.advance(100);
  assert.deepEqual(fired, []);
});
