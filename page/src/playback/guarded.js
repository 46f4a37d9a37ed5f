// Calls into other areas of the page: optional window-level functions are tested before they are called, and each
// step fails on its own; a failure is written to the page's log.
import { describeError, reportToLog } from '../core/page_log.js';

/** Calls the window-level function `name` when it exists; its result, or undefined when absent or failing. */
export function callWin(win, name, ...args) {
  try {
    const fn = win[name];
    return typeof fn === 'function' ? fn(...args) : undefined;
  } catch (error) {
    reportToLog('warn', `${name} failed: ${describeError(error)}`, win);
    return undefined;
  }
}

/** Runs one step; an error skips it and the caller goes on. */
export function step(fn) {
  try {
    return fn();
  } catch (error) {
    reportToLog('warn', `step failed: ${describeError(error)}`);
    return undefined;
  }
}

export function byId(win, id) {
  return win.document?.getElementById(id) ?? null;
}
