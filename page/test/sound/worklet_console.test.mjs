import { test } from 'node:test';
import assert from 'node:assert/strict';

import { gateConsole, gateModuleSource } from '../../src/sound/worklet_console.js';

function scope() {
  const lines = [];
  const console = { warn: (...a) => lines.push(['warn', ...a]), log: (...a) => lines.push(['log', ...a]) };
  return { console, lines };
}

test('a warning repeated by the worklet is written at most once a second, with the count of the repeats', () => {
  const s = scope();
  let now = 0;
  gateConsole(s, 1000, () => now);
  const full = 'fluidsynth: warning: Ringbuffer full, try increasing synth.polyphony!';
  for (let i = 0; i < 5000; i += 1) {
    now = i * 0.1;
    s.console.warn(full);
  }
  s.console.warn('fluidsynth: warning: another text');
  s.console.log(full);
  now = 1000;
  s.console.warn(full);
  assert.deepEqual(s.lines, [
    ['warn', full],
    ['warn', 'fluidsynth: warning: another text'],
    ['warn', full, '(and 5000 more times)'],
  ]);
});

test('the gate runs as a module of its own, with nothing from the page', () => {
  const s = scope();
  new Function('globalThis', gateModuleSource())(s);
  s.console.warn('x');
  s.console.warn('x');
  assert.deepEqual(s.lines, [['warn', 'x']]);
});
