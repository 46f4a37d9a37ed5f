// The cross-fade of the Home pictures: 1.6 s on the ease-in-out curve, stepped by the page instead of a style
// transition. Without a GPU every change of the layers' opacity repaints the whole area under the tiles in software
// (about 70 ms of CPU in all for one repaint, with the web view's own shared memory for it), so the fade changes them
// only when it has moved by two levels of an 8-bit screen (2/255 of full opacity): at most 22 repaints for a fade to
// 0.17, where a transition repaints at every frame it can (a machine without a GPU shows about 20 either way). The
// pictures' greys differ by at most 236 of 255 levels, so one step moves no pixel by more than 1.7 levels (over the
// sixteen pictures, 94 % of the frame's pixels by less than one); between two steps no frame would show a different
// picture.

export const FADE_MS = 1600;
/** The opacity of the picture shown (the style sheet's `.tvQsBgRotLayer.is-visible`). */
export const SHOWN_OPACITY = 0.17;
const LEVEL = 1 / 255;
/** The screen levels of opacity between two steps. */
export const STEP_LEVELS = 2;

// cubic-bezier(0.42, 0, 0.58, 1), the style sheets' ease-in-out: x(t) and y(t) of the curve's parameter t.
const bezier = (p1, p2) => (t) => 3 * (1 - t) * (1 - t) * t * p1 + 3 * (1 - t) * t * t * p2 + t * t * t;
const curveX = bezier(0.42, 0.58);
const curveY = bezier(0, 1);

/** The parameter t at which `f` (rising from 0 to 1) reaches `v`. */
function solve(f, v) {
  let lo = 0;
  let hi = 1;
  for (let i = 0; i < 40; i += 1) {
    const mid = (lo + hi) / 2;
    if (f(mid) < v) lo = mid;
    else hi = mid;
  }
  return (lo + hi) / 2;
}

/** The eased progress at `x`, the fraction of the fade's time gone. */
export const easeInOut = (x) => (x <= 0 ? 0 : x >= 1 ? 1 : curveY(solve(curveX, x)));

/**
 * The fade's steps, [time in ms from its start, fraction of the way done], in order: one per `perStep` screen levels
 * of the shown opacity, each at the time the eased fade rounds to it (the last level well before the end, as the
 * curve flattens), then the end, where the layers' classes take over at the same opacity.
 */
export function fadeSteps(ms = FADE_MS, peak = SHOWN_OPACITY, perStep = STEP_LEVELS) {
  const count = Math.ceil(peak / (LEVEL * perStep));
  const steps = [];
  for (let k = 1; k <= count; k += 1) steps.push([ms * curveX(solve(curveY, (k - 0.5) / count)), k / count]);
  steps.push([ms, 1]);
  return steps;
}

const STEPS = fadeSteps();

/**
 * Fades `incoming` in and `outgoing` out (either may be null) from the start, on the window's timers; the layers'
 * own opacity (their class) holds again at the end. Answers a function that ends the fade at once.
 */
export function crossFade(win, incoming, outgoing) {
  const started = win.performance?.now?.() ?? Date.now();
  let timer = 0;
  let next = 0;
  const set = (done) => {
    if (incoming) incoming.style.opacity = String(SHOWN_OPACITY * done);
    if (outgoing) outgoing.style.opacity = String(SHOWN_OPACITY * (1 - done));
  };
  const end = () => {
    win.clearTimeout(timer);
    timer = 0;
    next = STEPS.length;
    incoming?.style.removeProperty('opacity');
    outgoing?.style.removeProperty('opacity');
  };
  const step = () => {
    const now = (win.performance?.now?.() ?? Date.now()) - started;
    while (next < STEPS.length - 1 && STEPS[next + 1][0] <= now) next += 1;
    if (next >= STEPS.length - 1) return end();
    set(STEPS[next][1]);
    next += 1;
    timer = win.setTimeout(step, Math.max(1, STEPS[next][0] - now));
    return undefined;
  };
  set(0);
  timer = win.setTimeout(step, STEPS[0][0]);
  return end;
}
