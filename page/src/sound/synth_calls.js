// Guarded calls into a synthesizer proxy: a missing operation or a failing call is skipped.

/** Calls synth[op](...args); answers false when the synthesizer lacks the operation or the call throws. */
export function synthCall(synth, op, ...args) {
  try {
    if (!synth || typeof synth[op] !== 'function') return false;
    synth[op](...args);
    return true;
  } catch {
    return false;
  }
}

export const sendCC = (synth, ch, cc, val) => synthCall(synth, 'midiControl', ch, cc, val);
export const sendBend = (synth, ch, val) => synthCall(synth, 'midiPitchBend', ch, val);
