// Steps an upper area owns, handed over per window when that area is installed: until then asking for one does
// nothing. A throw is reported once under the step's label.
import { attempt } from './report.js';

export function handover() {
  const given = new WeakMap();
  return {
    /** The window's steps: an object of functions. */
    give: (win, steps) => void given.set(win, steps),
    /** Whether the window's steps were given. */
    has: (win) => given.has(win),
    /** Runs one step of the window's steps, if they were given: its answer, else undefined. */
    run: (win, label, step, ...args) => {
      const steps = given.get(win);
      return steps ? attempt(label, () => steps[step](...args)) : undefined;
    },
  };
}
