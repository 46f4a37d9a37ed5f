// Steps an upper area owns, handed over per window when that area is installed: until then asking for one does
// nothing. A throw is reported once under the step's label.
import { report } from './report.js';

export function handover() {
  const given = new WeakMap();
  return {
    /** The window's steps: an object of functions. */
    give: (win, steps) => void given.set(win, steps),
    /** Whether the window's steps were given. */
    has: (win) => given.has(win),
    /**
     * Runs one step of the window's steps (with up to two arguments), if they were given: its answer, else undefined.
     * Some steps run on every frame while a piece plays, so a call makes no closure and no array of its arguments.
     */
    run: (win, label, step, a, b) => {
      const steps = given.get(win);
      if (!steps) return undefined;
      try {
        return steps[step](a, b);
      } catch (error) {
        report(label, error);
        return undefined;
      }
    },
  };
}
