// Start-up hooks shared by every area of the page: a step that binds elements or reads settings runs at
// DOMContentLoaded while the document is loading and at once otherwise, and never lets its own error escape.
import { describeError, reportToLog } from '../core/page_log.js';

/** Runs `fn()` and answers its result, or undefined when it throws; nothing is logged. */
export const quietly = (fn) => {
  try {
    return fn();
  } catch {
    return undefined;
  }
};

/** Calls the window function `name` when the page has one; undefined when it has none or it throws. */
export const callWindow = (win, name, ...args) =>
  quietly(() => (typeof win[name] === 'function' ? win[name](...args) : undefined));

/** Runs `step()` and answers its result; a throw is logged and answers `fallback`. */
export function softly(step, fallback = false, label = '') {
  try {
    return step();
  } catch (error) {
    reportToLog('warn', `step failed${label ? ` (${label})` : ''}: ${describeError(error)}`);
    return fallback;
  }
}

/** Registers `step` for DOMContentLoaded (once) while the document is loading, else runs it now. */
export function onDomReady(win, step, label = '') {
  const run = () => softly(step, undefined, label);
  if (win.document.readyState === 'loading') {
    win.document.addEventListener('DOMContentLoaded', run, { once: true });
  } else {
    run();
  }
}

/** Runs `step` at the window's load event, or now when load has already passed. */
export function onWindowLoad(win, step, label = '') {
  const run = () => softly(step, undefined, label);
  if (win.document.readyState === 'complete') run();
  else win.addEventListener('load', run, { once: true });
}

/** Resolves after the next animation frame plus a zero-millisecond timer (the frame has been painted). */
export function afterPaint(win) {
  return new Promise((resolve) => {
    const later = () => win.setTimeout(resolve, 0);
    if (typeof win.requestAnimationFrame === 'function') win.requestAnimationFrame(later);
    else later();
  });
}

export function delay(win, ms) {
  return new Promise((resolve) => win.setTimeout(resolve, ms));
}
