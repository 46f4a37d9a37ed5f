import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildLead } from '../../../src/generator/lead/index.js';
import { callBuilder, clearWrappers, wrapBuilder } from '../../../src/generator/hooks.js';
import { mulberry32 } from '../../../src/generator/primitives.js';
import { baseConfig } from './support/state.mjs';

test('the lead is reached through the hook table, bit-identical while nothing wraps it, and wrappable', () => {
  const prog = [1, 4, 5, 1, 6, 2, 5, 1];
  const direct = buildLead(baseConfig({ lengthBars: 8 }), mulberry32(3), 480, prog);
  const viaTable = callBuilder('lead', baseConfig({ lengthBars: 8 }), mulberry32(3), 480, prog);
  assert.deepEqual(viaTable, direct);
  assert.ok(direct.length > 0);
  wrapBuilder(
    'lead',
    'test-marker',
    (previous) =>
      (...args) =>
        previous(...args).slice(0, 1),
  );
  try {
    assert.equal(callBuilder('lead', baseConfig({ lengthBars: 8 }), mulberry32(3), 480, prog).length, 1);
  } finally {
    clearWrappers('lead');
  }
});
