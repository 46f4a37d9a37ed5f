import { test } from 'node:test';
import assert from 'node:assert/strict';
import { detCos, detSin } from '../../src/generator/sine.js';
import { mulberry32 } from '../../src/generator/primitives.js';

const ulpOf = (x) => Math.max(Number.EPSILON * Math.abs(x), Number.MIN_VALUE);

test('known values, including arguments far beyond 2 pi', () => {
  const cases = [
    ['zero', detSin(0), 0],
    ['pi/2', detSin(Math.PI / 2), 1],
    ['pi', detSin(Math.PI), 1.2246467991473532e-16],
    ['1e22 (needs exact reduction)', detSin(1e22), -0.8522008497671888],
    ['cos 0', detCos(0), 1],
    ['cos pi', detCos(Math.PI), -1],
    ['negative argument', detSin(-2.5), -Math.sin(2.5)],
    ['not finite', detSin(Infinity), NaN],
  ];
  for (const [label, got, want] of cases) {
    assert.ok(Object.is(got, want) || Math.abs(got - want) <= ulpOf(want), `${label}: ${got}`);
  }
});

test("within one unit in the last place of the engine sine over the gates' range", () => {
  const rng = mulberry32(7);
  for (let i = 0; i < 20000; i += 1) {
    const x = (rng() - 0.5) * 10 ** (rng() * 11);
    assert.ok(Math.abs(detSin(x) - Math.sin(x)) <= ulpOf(Math.sin(x)) * 1.01, `sin ${x}`);
    assert.ok(Math.abs(detCos(x) - Math.cos(x)) <= ulpOf(Math.cos(x)) * 1.01, `cos ${x}`);
  }
});
