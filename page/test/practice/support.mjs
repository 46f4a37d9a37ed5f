// The sequence page of the sequence tests with the practice tools installed over it.
import { sequencePage } from '../sequence/support/page.mjs';
import { installPractice } from '../../src/practice/install.js';
import { FakeAudioContext } from '../support/fake_audio_context.mjs';

/**
 * Resize observers that see what the test says: `resize(el, width, height)` lays `el` out at that border box (the
 * test DOM lays nothing out), as its measure then answers, and hands it to each observer of `el`.
 */
function fakeResizeObservers(win) {
  const observers = [];
  win.ResizeObserver = class {
    constructor(callback) {
      this.callback = callback;
      this.targets = new Set();
      observers.push(this);
    }
    observe(el) {
      this.targets.add(el);
    }
    unobserve(el) {
      this.targets.delete(el);
    }
    disconnect() {
      this.targets.clear();
    }
  };
  return (el, width, height = 40) => {
    el.getBoundingClientRect = () => ({ width, height, left: 0, top: 0, right: width, bottom: height, x: 0, y: 0 });
    const entry = {
      target: el,
      borderBoxSize: [{ inlineSize: width, blockSize: height }],
      contentRect: { width, height },
    };
    for (const o of observers) if (o.targets.has(el)) o.callback([entry], o);
  };
}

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
  p.resize = fakeResizeObservers(p.win);
  installPractice(p.win);
  p.domContentLoaded();
  return p;
}

/** Onset in seconds of typed tile `i` (254 ticks apart, 480 ppq) at `bpm`. */
export const typedOnset = (i, bpm = 120) => ((i * 254) / 480) * (60 / bpm);
