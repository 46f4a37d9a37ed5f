import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createPageLog, installPageErrorLog, reportToLog } from '../../src/core/page_log.js';

function logWithClock() {
  const lines = [];
  const clock = { t: 0 };
  const log = createPageLog({ sink: (level, line) => lines.push(`${level} ${line}`), now: () => clock.t });
  return { lines, clock, log };
}

test('one text is written at most once a second; the repeats held back are counted into the next line', () => {
  const { lines, clock, log } = logWithClock();
  for (let i = 0; i < 5000; i += 1) {
    clock.t = i * 0.5;
    log('warn', 'Ringbuffer full');
  }
  clock.t = 3000;
  log('warn', 'Ringbuffer full');
  assert.deepEqual(lines, [
    'warn Ringbuffer full',
    'warn Ringbuffer full (and 1999 more like it)',
    'warn Ringbuffer full (and 1999 more like it)',
    'warn Ringbuffer full (and 999 more like it)',
  ]);
});

test('different texts and levels are held back independently', () => {
  const { lines, log } = logWithClock();
  for (const [level, text] of [
    ['warn', 'a'],
    ['warn', 'b'],
    ['error', 'a'],
    ['warn', 'a'],
  ]) {
    log(level, text);
  }
  assert.deepEqual(lines, ['warn a', 'warn b', 'error a']);
});

test('inside the program, uncaught errors and unhandled rejections reach the host log', async () => {
  const written = [];
  const listeners = {};
  const win = {
    addEventListener: (type, fn) => {
      listeners[type] = fn;
    },
    __HOST__: { log: { error: async (m) => written.push(['error', m]), warn: async (m) => written.push(['warn', m]) } },
  };
  installPageErrorLog(win);
  listeners.unhandledrejection({ reason: new TypeError('x.midiControlChange is not a function') });
  listeners.error({ message: 'boom', filename: 'index.js', lineno: 3 });
  reportToLog('warn', 'step failed: nope', win);
  assert.equal(written.length, 3);
  assert.match(written[0][1], /^\[page\] unhandled rejection: TypeError: x\.midiControlChange is not a function/);
  assert.deepEqual(written.slice(1), [
    ['error', '[page] page error: boom (index.js:3)'],
    ['warn', '[page] step failed: nope'],
  ]);
});
