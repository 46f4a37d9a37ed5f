import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeClock } from '../support/clock.mjs';
import { FakeAudioContext } from '../support/fake_audio_context.mjs';
import { IDLE_SUSPEND_MS, contextInUse, createIdleSuspender } from '../../src/sound/idle_suspend.js';

function setUp() {
  const clock = new FakeClock();
  const ctx = new FakeAudioContext({ clock });
  const win = { midiPreviewState: { ctx: null } };
  const audioState = { ctx, active: null, _holding: false };
  const synth = { timeouts: [] };
  const idle = createIdleSuspender({ context: () => ctx, clock, busy: (c) => contextInUse(win, c, { audioState, synths: [synth] }) });
  return { clock, ctx, win, audioState, synth, idle };
}

test('a context nothing has used for a few seconds is suspended; each use starts the wait again', async () => {
  const { clock, ctx, idle } = setUp();
  idle.touch();
  await clock.advance(IDLE_SUSPEND_MS - 100);
  idle.touch();
  await clock.advance(IDLE_SUSPEND_MS - 100);
  assert.equal(ctx.state, 'running');
  await clock.advance(100);
  assert.equal(ctx.state, 'suspended');
});

test('a context is never suspended under a run of the player, a held preview, a load or notes to come', async () => {
  const cases = [
    ['a run of the player, also while it starts', (s) => Object.assign(s.win.midiPreviewState, { ctx: s.ctx })],
    ['a held preview', (s) => { s.audioState._holding = true; }],
    ['a SoundFont loading', (s) => { s.synth._loading = { url: 'x' }; }],
    ['a note still to send', (s) => { s.synth.timeouts.push(3); }],
  ];
  for (const [name, use] of cases) {
    const s = setUp();
    use(s);
    s.idle.touch();
    await s.clock.advance(IDLE_SUSPEND_MS * 5);
    assert.equal(s.ctx.state, 'running', name);
  }
});
