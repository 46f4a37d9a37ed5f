// The synthesizer's worklet writes its warnings with the worklet's console, which the web view copies line by line
// to the program's output. A warning it repeats (a full event queue warns once per event) is written at most once a
// second there: the first at once, the repeats of the next second counted on the next line written for that text.
import { report } from '../core/report.js';

export const REPEAT_GAP_MS = 1000;

/** Wraps the console of `scope` (the worklet's global scope); `now()` in ms. Runs inside the worklet too. */
export function gateConsole(scope, gapMs, now) {
  const con = scope.console;
  if (!con || con.tvGated) return;
  con.tvGated = true;
  const seen = new Map();
  for (const level of ['log', 'info', 'warn', 'error']) {
    const write = typeof con[level] === 'function' ? con[level].bind(con) : null;
    if (!write) continue;
    con[level] = (...args) => {
      const text = args.map(String).join(' ');
      const t = now();
      const last = seen.get(text);
      if (last && t - last.at < gapMs) {
        last.skipped += 1;
        return;
      }
      if (seen.size > 200) seen.clear();
      seen.set(text, { at: t, skipped: 0 });
      if (last?.skipped) write(...args, `(and ${last.skipped} more times)`);
      else write(...args);
    };
  }
}

/** The worklet module that gates the worklet's console; added before the synthesizer's own scripts. */
export function gateModuleSource() {
  return `(${gateConsole.toString()})(globalThis, ${REPEAT_GAP_MS}, () => Date.now());`;
}

/** Adds the gate to the audio context's worklet; a context that refuses it goes on without (reported once). */
export async function addConsoleGate(win, ctx) {
  let url = null;
  try {
    url = win.URL.createObjectURL(new win.Blob([gateModuleSource()], { type: 'text/javascript' }));
    await ctx.audioWorklet.addModule(url);
  } catch (error) {
    report('worklet console gate', error);
  } finally {
    if (url) win.URL.revokeObjectURL(url);
  }
}
