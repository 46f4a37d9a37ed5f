// The host bridge's traffic as the page's thread sees it, for work that can wait: a step that holds the page's
// thread (an audio context made, a worklet module set up) delays every answer of the host that arrives meanwhile. A
// gate lets such steps go when the bridge is quiet (no call waiting for its answer, and nothing sent or answered for
// a moment), within a budget of waiting shared by all its waits, after which it stays open. Calls that keep coming
// (the first screen's, a user's) hold the steps until they stop; a call that has waited long is a long job of the
// host (a folder's analysis), which the steps do not wait for: a hold delays its answer by a small part of its wait.
//
// The bridge announces each call and each answer on the window (the host's own message and answer events): a call
// carries its two callback ids, an answer (or each part of a long one) starts with the id it runs.
import { markStep } from './step_marks.js';

export const HOST_MESSAGE_EVENT = '__tv_host_message';
export const HOST_ANSWER_EVENT = '__tv_host_answer';

const traffic = new WeakMap();

function watch(win, now) {
  let seen = traffic.get(win);
  if (seen) return seen;
  seen = { waiting: new Map(), lastAt: -Infinity }; // waiting: callback id → { other: its twin id, at: sent }
  const state = seen;
  win.addEventListener(HOST_MESSAGE_EVENT, (event) => {
    state.lastAt = now();
    const ids = /"callback":(\d+),"error":(\d+)/.exec(String(event.detail ?? '').slice(0, 200));
    if (!ids) return;
    state.waiting.set(ids[1], { other: ids[2], at: state.lastAt });
    state.waiting.set(ids[2], { other: ids[1], at: state.lastAt });
  });
  win.addEventListener(HOST_ANSWER_EVENT, (event) => {
    state.lastAt = now();
    const id = /^\d+/.exec(String(event.detail ?? '').slice(0, 24))?.[0];
    const call = state.waiting.get(id);
    state.waiting.delete(id);
    if (call) state.waiting.delete(call.other);
  });
  traffic.set(win, seen);
  return seen;
}

/**
 * A gate for start-up work that can wait for the bridge: `wait()` resolves once no call has been waiting for its
 * answer for less than `longMs` and nothing passed for `quietMs`, or at once when the gate is open. Every wait spends
 * the shared `budgetMs`; once it is spent, or `open()` was called (someone needs the work now), the gate stays open.
 */
export function createHostQuietGate(
  win,
  { clock = win, now = () => win.performance.now(), quietMs = 30, longMs = 1000, budgetMs = 10000 } = {},
) {
  const state = watch(win, now);
  let left = budgetMs;
  let opened = false;
  let spentUntil = 0;
  const held = new Set(); // the waits not let go yet: the budget runs while there is one
  const quiet = () => {
    const t = now();
    if (t - state.lastAt < quietMs) return false;
    for (const call of state.waiting.values()) if (t - call.at < longMs) return false;
    return true;
  };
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
