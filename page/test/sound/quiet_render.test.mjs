import { test } from 'node:test';
import assert from 'node:assert/strict';

import { QUIET_RENDER, quietModuleSource, quietRender } from '../../src/sound/quiet_render.js';

// The worklet's synthesizer computes its blocks in `render(outputs)`, a method of its class.
class WorkletSynth {
  constructor() {
    this.computed = 0;
  }
  render(outputs) {
    this.computed += 1;
    for (const channel of outputs) channel.fill(0.5);
  }
}

test('the module defines the function where the worklet looks it up; it silences the render and gives it back', () => {
  const scope = {};
  new Function('AudioWorkletGlobalScope', quietModuleSource())(scope);
  assert.equal(typeof scope[QUIET_RENDER], 'function');
  const synth = new WorkletSynth();
  const block = () => [new Float32Array(4).fill(1), new Float32Array(4).fill(1)];

  scope[QUIET_RENDER](synth, true);
  const quiet = block();
  synth.render(quiet);
  assert.equal(synth.computed, 0, 'nothing computed while quiet');
  assert.deepEqual(
    quiet.map((c) => [...c]),
    [
      [0, 0, 0, 0],
      [0, 0, 0, 0],
    ],
  );

  quietRender(synth, false);
  const loud = block();
  synth.render(loud);
  assert.equal(synth.computed, 1);
  assert.deepEqual(
    loud.map((c) => [...c]),
    [
      [0.5, 0.5, 0.5, 0.5],
      [0.5, 0.5, 0.5, 0.5],
    ],
  );
});

test('a render wrapped before or after the gate keeps working once the render is back', () => {
  for (const wrapFirst of [true, false]) {
    const synth = new WorkletSynth();
    const made = [];
    // Another wrapper of the render, as the batch runner adds: it makes its due calls, then renders.
    const wrap = () => {
      const render = synth.render.bind(synth);
      synth.render = (out) => made.push('due calls') && render(out);
    };
    if (wrapFirst) wrap();
    quietRender(synth, true);
    if (!wrapFirst) wrap();
    quietRender(synth, false);
    synth.render([new Float32Array(2)]);
    assert.deepEqual([made, synth.computed], [['due calls'], 1], `wrapped ${wrapFirst ? 'before' : 'after'}`);
  }
});
