// The decode queue: samples decode one at a time, each next one started from a zero-delay timer so that the page
// answers between two decodes.
import { report } from '../core/report.js';
export const TV_SFZ_MAX_DECODE = 1;

/** `state` holds `decodeQ` and `decodeInFlight`; `clock.setTimeout` starts the next pump. */
export function createDecodeQueue(state, clock) {
  async function pump() {
    if (state.decodeInFlight >= TV_SFZ_MAX_DECODE) return;
    const item = state.decodeQ.shift();
    if (!item) return;
    state.decodeInFlight += 1;
    try {
      let result = null;
      try {
        result = await item.task();
      } catch {
        /* a failed decode gives no buffer; a later note tries the sample again */
      }
      item.done(result);
    } catch {
      /* the waiter's own failure must not stop the queue */
    }
    state.decodeInFlight = Math.max(0, state.decodeInFlight - 1);
    clock.setTimeout(() => {
      pump().catch((error) => {
        report('SFZ decode queue', error);
        state.decodeInFlight = 0;
      });
    }, 0);
  }
  return {
    /** Appends `task` (answers a promise) and pumps; `done(result)` receives its result, null on failure. */
    enqueue(task, done) {
      state.decodeQ.push({ task, done });
      pump().catch((error) => {
        report('SFZ decode queue', error);
        state.decodeInFlight = 0;
      });
    },
    pump,
  };
}
