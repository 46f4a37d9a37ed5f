import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import {
  HOOK_ROLES,
  builderFor,
  callBuilder,
  clearWrappers,
  defineBuilder,
  hasBuilder,
  isWrapped,
  wrapBuilder,
} from '../../src/generator/hooks.js';

afterEach(() => clearWrappers());

test('with nothing bound a role reaches its own function, same arguments, same result object', () => {
  const result = [{ t: 0, dur: 1, note: 36, vel: 100 }];
  const seen = [];
  const own = (...args) => {
    seen.push(args);
    return result;
  };
  defineBuilder('bass', own);
  const cfg = {};
  assert.equal(builderFor('bass'), own);
  assert.equal(callBuilder('bass', cfg, 1, 480), result);
  assert.deepEqual(seen, [[cfg, 1, 480]]);
});

test('wrappers stack in install order, once per marker', () => {
  defineBuilder('lead', () => ['base']);
  assert.equal(
    wrapBuilder('lead', 'styleA', (prev) => (...a) => [...prev(...a), 'A']),
    true,
  );
  assert.equal(
    wrapBuilder('lead', 'styleB', (prev) => (...a) => [...prev(...a), 'B']),
    true,
  );
  assert.equal(
    wrapBuilder('lead', 'styleA', () => {
      throw new Error('not again');
    }),
    true,
  );
  assert.deepEqual(callBuilder('lead'), ['base', 'A', 'B']);
  assert.ok(isWrapped('lead', 'styleA'));
  defineBuilder('lead', () => ['new base']);
  assert.deepEqual(callBuilder('lead'), ['new base', 'A', 'B'], 'a new own function keeps the wrappers');
  clearWrappers('lead');
  assert.deepEqual(callBuilder('lead'), ['new base']);
});

test('a role without its function keeps its wrapper for the function loaded later; calling first names the role', () => {
  assert.equal(hasBuilder('mix'), false);
  assert.equal(
    wrapBuilder('mix', 'm', (prev) => (...a) => [...prev(...a), 'wrapped']),
    true,
  );
  assert.equal(isWrapped('mix', 'm'), true);
  assert.throws(() => callBuilder('mix'), /generator hook "mix" has no builder yet/);
  defineBuilder('mix', (x) => [x]);
  assert.deepEqual(callBuilder('mix', 'own'), ['own', 'wrapped']);
  clearWrappers('mix');
  assert.throws(() => callBuilder('piano'), /unknown generator hook "piano"/);
  assert.throws(() => defineBuilder('drums', 5), TypeError);
  assert.deepEqual(HOOK_ROLES, ['drums', 'bass', 'chords', 'lead', 'file', 'mix']);
});
