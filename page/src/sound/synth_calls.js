// Guarded calls into a synthesizer proxy: a missing operation or a failing call is skipped, and reported once.
import { reportToLog } from '../core/page_log.js';

/** Calls synth[op](...args); answers false when the synthesizer lacks the operation or the call throws. */
export function synthCall(synth, op, ...args) {
  try {
    if (!synth) return false;
    if (typeof synth[op] !== 'function') {
      reportToLog('error', `synthesizer has no operation ${op}`);
      return false;
    }
    synth[op](...args);
    return true;
  } catch (error) {
    reportToLog('warn', `synthesizer ${op} failed: ${error?.message ?? error}`);
    return false;
  }
}

export const sendCC = (synth, ch, cc, val) => synthCall(synth, 'midiControl', ch, cc, val);
export const sendBend = (synth, ch, val) => synthCall(synth, 'midiPitchBend', ch, val);
