// The host bridge's traffic as the page's thread sees it, for work that can wait: a step that holds the page's
// thread (an audio context made, a worklet module set up) delays every answer of the host that arrives meanwhile. A
// gate lets such steps go when the bridge is quiet (no call waiting for its answer, and nothing sent or answered for
// a moment), within a budget of waiting shared by all its waits, after which it stays open.
//
// The bridge announces each call and each answer on the window (the host's own message and answer events): a call
// carries its two callback ids, an answer starts with the id it runs.
import { markStep } from './step_marks.js';

export const HOST_MESSAGE_EVENT = '__tv_host_message';
export const HOST_ANSWER_EVENT = '__tv_host_answer';

const traffic = new WeakMap();

function watch(win, now) {
  let seen = traffic.get(win);
  if (seen) return seen;
  seen = { waiting: new Map(), lastAt: -Infinity };
  const state = seen;
  win.addEventListener(HOST_MESSAGE_EVENT, (event) => {
    state.lastAt = now();
    const ids = /"callback":(\d+),"error":(\d+)/.exec(String(event.detail ?? '').slice(0, 200));
    if (!ids) return;
    state.waiting.set(ids[1], ids[2]);
    state.waiting.set(ids[2], ids[1]);
  });
  win.addEventListener(HOST_ANSWER_EVENT, (event) => {
    state.lastAt = now();
    const answer = String(event.detail ?? '');
    const id = answer.slice(0, answer.indexOf(','));
    const other = state.waiting.get(id);
    state.waiting.delete(id);
    if (other !== undefined) state.waiting.delete(other);
  });
  traffic.set(win, seen);
  return seen;
}

/**
 * A gate for start-up work that can wait for the bridge: `wait()` resolves once no call is waiting for its answer and
 * nothing passed for `quietMs`, or at once when the gate is open. Every wait spends the shared `budgetMs`; once it is
 * spent, or `open()` was called (someone needs the work now), the gate stays open.
 */
export function createHostQuietGate(
  win,
  { clock = win, now = () => win.performance.now(), quietMs = 30, budgetMs = 2500 } = {},
) {
  const state = watch(win, now);
  let left = budgetMs;
  let opened = false;
  let spentUntil = 0;
  const held = new Set(); // the waits not let go yet: the budget runs while there is one
  const quiet = () => state.waiting.size === 0 && now() - state.lastAt >= quietMs;
  const spend = () => {
    const t = now();
    if (held.size) left -= t - spentUntil;
    spentUntil = t;
    if (left <= 0 && !opened) open('budget spent');
  };
  function open(why = 'asked') {
    if (!opened) markStep(win, `start gate open (${why})`);
    opened = true;
    for (const done of [...held]) done();
  }
  // Whether a wait may go now; a wait let go by the bridge's quiet is marked (see step_marks.js).
  const mayGo = () => {
    if (opened) return true;
    if (!quiet()) return false;
    markStep(win, 'start gate passed (bridge quiet)');
    return true;
  };
  function wait() {
    spend();
    if (mayGo()) return Promise.resolve();
    return new Promise((resolve) => {
      let tid = null;
      const done = () => {
        clock.clearTimeout(tid);
        held.delete(done);
        resolve();
      };
      const check = () => {
        spend();
        if (mayGo()) done();
        else tid = clock.setTimeout(check, Math.max(1, Math.min(quietMs, left)));
      };
      held.add(done);
      tid = clock.setTimeout(check, quietMs);
    });
  }
  return { wait, open: () => open() };
}
