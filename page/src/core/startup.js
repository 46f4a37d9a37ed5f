// Start-up hooks shared by every area: a step runs at DOMContentLoaded while the document is loading (at once
// otherwise) or at the window's load; its failure is reported and the other steps still run.
import { attempt } from './report.js';

/** Registers `step` for DOMContentLoaded (once) while the document is loading, else runs it now. */
export function onDomReady(win, step, label = 'start-up step') {
  const run = () => attempt(label, step);
  if (win.document.readyState === 'loading') {
    win.document.addEventListener('DOMContentLoaded', run, { once: true });
  } else {
    run();
  }
}

/** Runs `step` at the window's load event, or now when load has already passed. */
export function onWindowLoad(win, step, label = 'load step') {
  const run = () => attempt(label, step);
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
