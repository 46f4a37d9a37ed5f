// The keep-alive: a ping to the page's own origin every 5 s, backing off to at most 60 s while it fails,
// and a beacon when the page unloads. A page at rest (core/awake.js) sends none and keeps no timer: the ping that
// falls due then is dropped, and the next wake starts the wait again.
import { onWake, pollsAwake } from '../core/awake.js';

export const KEEP_ALIVE = { intervalMs: 5000, maxIntervalMs: 60000, timeoutMs: 1500, maxDoublings: 4 };

/** The wait after `failures` failed pings in a row: 5 s, then 10, 20, 40, 60, 60 ... */
export function keepAliveInterval(failures) {
  if (failures <= 0) return KEEP_ALIVE.intervalMs;
  return Math.min(KEEP_ALIVE.maxIntervalMs, KEEP_ALIVE.intervalMs * 2 ** Math.min(KEEP_ALIVE.maxDoublings, failures));
}

export function startKeepAlive(win) {
  if (String(win.location?.protocol ?? '') === 'file:') return null;
  const state = { timer: null, inFlight: false, failures: 0, intervalMs: KEEP_ALIVE.intervalMs };

  const schedule = () => {
    if (state.timer !== null) win.clearTimeout(state.timer);
    state.timer = win.setTimeout(tick, state.intervalMs);
  };
  const settle = (ok) => {
    state.failures = ok ? 0 : state.failures + 1;
    state.intervalMs = keepAliveInterval(state.failures);
  };
  async function tick() {
    state.timer = null;
    if (!pollsAwake(win)) return undefined;
    if (win.document.hidden || state.inFlight) return schedule();
    state.inFlight = true;
    const abort = new win.AbortController();
    const abortTimer = win.setTimeout(() => abort.abort(), KEEP_ALIVE.timeoutMs);
    try {
      const answer = await win.fetch('/__ping', { cache: 'no-store', signal: abort.signal });
      settle(answer.ok);
    } catch {
      settle(false); // an abort or a network error counts as a failed ping
    } finally {
      win.clearTimeout(abortTimer);
      state.inFlight = false;
      schedule();
    }
    return undefined;
  }

  onWake(win, () => {
    if (state.timer === null && !state.inFlight) schedule();
  });
  win.document.addEventListener('visibilitychange', schedule);
  win.addEventListener('focus', schedule);
  win.addEventListener('beforeunload', () => {
    try {
      win.navigator.sendBeacon?.('/__shutdown');
    } catch {
      // the page is going away; nothing is left to report to
    }
  });
  schedule();
  return state;
}
