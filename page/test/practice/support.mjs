// The sequence page of the sequence tests with the practice tools installed over it.
import { sequencePage } from '../sequence/support/page.mjs';
import { installPractice } from '../../src/practice/install.js';
import { FakeAudioContext } from '../support/fake_audio_context.mjs';

/** The page with its own audio contexts (the metronome's) made as fakes on the test's clock; `made` lists them. */
export function practicePage(opts) {
  const p = sequencePage(opts);
  const made = [];
  p.win.AudioContext = class extends FakeAudioContext {
    constructor() {
      super({ clock: p.clock });
      made.push(this);
    }
  };
  p.made = made;
  installPractice(p.win);
  p.domContentLoaded();
  return p;
}

/** Onset in seconds of typed tile `i` (254 ticks apart, 480 ppq) at `bpm`. */
export const typedOnset = (i, bpm = 120) => ((i * 254) / 480) * (60 / bpm);
