// A lead state for unit tests: a small configuration with overrides, and generators that replay fixed draws.
import { mulberry32 } from '../../../../src/generator/primitives.js';
import { createLeadState } from '../../../../src/generator/lead/build.js';

export const baseConfig = (over = {}) => ({
  family: 'POP_MAINSTREAM',
  preset: 'POP_MAINSTREAM',
  norm: 'pop',
  seed: 7,
  bpm: 120,
  key: { pc: 0, mode: 'major', name: 'C' },
  scaleId: 'major',
  lengthBars: 16,
  structure: 'auto',
  feel: 'auto',
  energy: 'normal',
  complexity: 'medium',
  soloTarget: null,
  ...over,
});

export function leadState(over = {}, { rng = mulberry32(1), progression, minOct } = {}) {
  const cfg = baseConfig(over);
  const prog = progression ?? Array.from({ length: cfg.lengthBars }, () => 1);
  return createLeadState(cfg, rng, 480, prog, minOct === undefined ? {} : { minOct });
}

/** A generator that returns the given values in turn (then keeps returning the last), counting its calls. */
export function scripted(values) {
  let i = 0;
  const rng = () => {
    const v = values[Math.min(i, values.length - 1)];
    i += 1;
    return v;
  };
  rng.calls = () => i;
  return rng;
}

export const constant = (v) => scripted([v]);
