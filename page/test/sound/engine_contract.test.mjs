// What every sound engine promises its callers: dispose() releases every timer, node and synthesizer, twice is
// harmless, and nothing scheduled before it sounds afterwards. One row per engine.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeAudioContext } from './support/fake_audio.mjs';
import { FakeClock, flush, makeEngine } from './support/fake_synth.mjs';
import { createPreviewAudio } from '../../src/sound/preview_audio.js';

const ENGINES = [
  [
    'SoundFont',
    async (ctx, clock) => {
      const { engine, synths } = makeEngine(ctx, clock);
      const dest = ctx.createGain();
      await engine.ensure(ctx, dest);
      await engine.previewEnsure(ctx, dest);
      engine.scheduleNoteCh(ctx, dest, 0.5, 2, 64, 100, 0, null, { ccSchedule: [{ t: 1, cc: 1, val: 30 }] });
      await clock.advance(600);
      const nodes = synths.map((s) => s.node); // a closed synthesizer lets go of its node
      return {
        engine,
        sounds: () => synths.reduce((n, s) => n + s.calls.length, 0),
        released: () =>
          synths.every((s) => s.closed) &&
          nodes.every((node) => node.disconnected) &&
          engine.state.synth === null &&
          engine.preview.synth === null &&
          [engine.state, engine.preview].every((r) => r.fx === null),
      };
    },
  ],
  [
    'shared preview context',
    async (ctx) => {
      const audio = createPreviewAudio({ document: null }, () => ctx);
      audio.ensure();
      return { engine: audio, sounds: () => 0, released: () => ctx.state === 'closed' && audio.state.ctx === null };
    },
  ],
];

for (const [name, make] of ENGINES) {
  test(`${name}: dispose releases everything`, async () => {
    const ctx = new FakeAudioContext();
    const clock = new FakeClock(ctx);
    const e = await make(ctx, clock);
    e.engine.dispose();
    const after = e.sounds();
    await flush();
    assert.equal(clock.timers.size, 0, 'no timer left');
    assert.ok(e.released(), 'nodes and synthesizers released');
    e.engine.dispose();
    await clock.advance(5000);
    assert.equal(e.sounds(), after, 'nothing sounds after dispose');
  });
}
