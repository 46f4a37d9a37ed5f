// Polls that look for changes no event announces run only while something can change: for a few seconds after
// the user acts (pointer, keys, wheel, focus, a field's input), the window is resized, shown or focused, while a
// hold says so (a piece playing) and up to QUIET_MS after it, or when the document changes. Once nothing has
// happened for QUIET_MS every poll stops, so a page at rest wakes no timer; the next event starts them again.
// Changes inside an element marked `data-quiet` (a decoration that moves by itself) wake nobody.
import { attempt } from './report.js';

export const QUIET_MS = 3000;
const WINDOW_EVENTS = [
  'pointerdown',
  'pointermove',
  'keydown',
  'keyup',
  'wheel',
  'input',
  'change',
  'focusin',
  'scroll',
  'resize',
  'focus',
  'blur',
  'dragenter',
  'drop',
];
const DOCUMENT_EVENTS = ['visibilitychange', 'fullscreenchange'];
const MUTATIONS = { childList: true, attributes: true, characterData: true, subtree: true };

const gates = new WeakMap();

const now = (win) => win.performance?.now?.() ?? Date.now();

/** Whether a change to `node` lies inside an element marked `data-quiet`, which changes by itself for looks only. */
export function quietTarget(node) {
  const el = node?.nodeType === 1 ? node : node?.parentElement;
  return Boolean(el?.closest?.('[data-quiet]'));
}

function createGate(win) {
  const g = {
    awake: true,
    last: now(win),
    held: false,
    polls: new Set(),
    holds: new Set(),
    wakers: new Set(),
    check: 0,
    observer: null,
  };

  const start = (p) => {
    if (!p.timer) p.timer = win.setInterval(p.run, p.ms);
  };
  const stop = (p) => {
    win.clearInterval(p.timer);
    p.timer = 0;
  };
  const held = () => [...g.holds].some((test) => attempt('awake hold', test) === true);

  function arm() {
    win.clearTimeout(g.check);
    g.check = win.setTimeout(check, Math.max(1, g.last + QUIET_MS - now(win)));
  }

  // Falls asleep once QUIET_MS passed with no event and no hold, this time and the time before (so that a poll
  // sees what changed when the hold ended).
  function check() {
    g.check = 0;
    const holding = held();
    if (holding || g.held || now(win) - g.last < QUIET_MS) {
      if (holding || g.held) g.last = now(win);
      g.held = holding;
      arm();
      return;
    }
    g.awake = false;
    for (const p of g.polls) stop(p);
    g.observer?.observe(win.document.documentElement, MUTATIONS);
  }

  function wake() {
    g.last = now(win);
    if (g.awake) return;
    g.awake = true;
    g.observer?.disconnect();
    for (const p of g.polls) start(p);
    for (const fn of g.wakers) attempt('awake wake', fn);
    arm();
  }

  if (typeof win.MutationObserver === 'function') {
    g.observer = new win.MutationObserver((records) => {
      if (records.some((r) => !quietTarget(r.target))) wake();
    });
  }
  const onEvent = () => (g.awake ? (g.last = now(win)) : wake());
  for (const name of WINDOW_EVENTS) win.addEventListener(name, onEvent, { capture: true, passive: true });
  for (const name of DOCUMENT_EVENTS) win.document.addEventListener(name, onEvent, { capture: true, passive: true });
  g.wake = wake;
  arm();
  return g;
}

function gateOf(win) {
  if (!gates.has(win)) gates.set(win, createGate(win));
  return gates.get(win);
}

/** Runs `fn` every `ms` while the page is awake (see above); returns a function that stops the poll for good. */
export function pollWhileAwake(win, fn, ms) {
  const g = gateOf(win);
  const p = { run: fn, ms, timer: 0 };
  g.polls.add(p);
  if (g.awake) p.timer = win.setInterval(fn, ms);
  return () => {
    g.polls.delete(p);
    win.clearInterval(p.timer);
    p.timer = 0;
  };
}

/** Keeps the polls running while `test()` answers true, and QUIET_MS after; returns a function that drops it. */
export function holdAwake(win, test) {
  const g = gateOf(win);
  g.holds.add(test);
  g.wake();
  return () => g.holds.delete(test);
}

/** Calls `fn` each time the page wakes from rest (not at the call); returns a function that drops it. */
export function onWake(win, fn) {
  const g = gateOf(win);
  g.wakers.add(fn);
  return () => g.wakers.delete(fn);
}

/** Wakes the polls for a change that raised no event and touched no element. */
export function wakePolls(win) {
  gateOf(win).wake();
}

/** Whether the polls are running now. */
export const pollsAwake = (win) => gateOf(win).awake;

// An audio context "runs" for the page's hand-over of sound (the player's notes, the synthesizer's timers) while its
// state is running and nobody holds it: a suspend or resume in progress holds it from its first moment until the
// context runs with its clock moving again, so that nothing is handed over while its state changes.
const audioHolds = new WeakMap();

function holdsOf(ctx) {
  let h = audioHolds.get(ctx);
  if (!h) {
    h = { count: 0, waiters: new Set() };
    audioHolds.set(ctx, h);
  }
  return h;
}

/** Whether sound may be handed over to `ctx` now: it is running and no state change holds it. */
export function audioRuns(ctx) {
  return ctx?.state === 'running' && !(audioHolds.get(ctx)?.count > 0);
}

/** Holds the hand-over to `ctx` until the returned function is called (once). */
export function holdAudio(ctx) {
  const h = holdsOf(ctx);
  h.count += 1;
  let released = false;
  return () => {
    if (released) return;
    released = true;
    h.count -= 1;
    if (h.count === 0) for (const fn of [...h.waiters]) fn();
  };
}

/** Calls `fn` once when the audio context `ctx` next runs (see audioRuns); answers false, doing nothing, when it
 * cannot tell. */
export function whenRunning(ctx, fn) {
  if (typeof ctx?.addEventListener !== 'function') return false;
  const { waiters } = holdsOf(ctx);
  const once = () => {
    if (!audioRuns(ctx)) return;
    ctx.removeEventListener('statechange', once);
    waiters.delete(once);
    fn();
  };
  ctx.addEventListener('statechange', once);
  waiters.add(once);
  return true;
}

/**
 * Runs `fn` every `ms` while the audio context `ctx` runs (see audioRuns), keeping the timer's id in `slot[key]`.
 * While the context is suspended or held (a pause) no timer runs; when it runs again a new timer starts and its id
 * replaces the former one. The poll ends for good once its owner clears the timer and empties or replaces
 * `slot[key]`.
 */
export function intervalWhileRunning(win, ctx, fn, ms, slot, key) {
  let id = 0;
  const mine = () => id !== 0 && slot[key] === id;
  const start = () => {
    id = win.setInterval(tick, ms);
    slot[key] = id;
  };
  function tick() {
    if (audioRuns(ctx) || !mine() || !whenRunning(ctx, () => mine() && start())) return fn();
    win.clearInterval(id);
    return undefined;
  }
  start();
  return id;
}
