// The sequence page of the sequence tests with the practice tools installed over it.
import { sequencePage } from '../sequence/support/page.mjs';
import { installPractice } from '../../src/practice/install.js';

export function practicePage(opts) {
  const p = sequencePage(opts);
  installPractice(p.win);
  p.domContentLoaded();
  return p;
}

/** Onset in seconds of typed tile `i` (254 ticks apart, 480 ppq) at `bpm`. */
export const typedOnset = (i, bpm = 120) => (i * 254 / 480) * (60 / bpm);
