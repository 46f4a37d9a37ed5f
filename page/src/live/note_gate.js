// Each note event reaches the page up to three times (pushed event, note event, poll); its sequence number
// lets it through once. Inside a reconnect a backend that numbers again from 1 is followed.

const RESTART_MAX_SEQ = 4;

export function createNoteGate() {
  return { lastHandled: 0, lastPolled: 0 };
}

export function resetGate(gate) {
  gate.lastHandled = 0;
  gate.lastPolled = 0;
}

function maybeRestart(gate, seq, last, inWindow) {
  if (inWindow && seq < last && seq <= RESTART_MAX_SEQ) resetGate(gate);
}

/** True when a pushed event of this sequence number is to be handled. */
export function admitEvent(gate, seq, inWindow) {
  if (!(typeof seq === 'number' && seq > 0)) return true;
  maybeRestart(gate, seq, gate.lastHandled, inWindow);
  if (seq <= gate.lastHandled) return false;
  gate.lastHandled = seq;
  if (seq > gate.lastPolled) gate.lastPolled = seq;
  return true;
}

/** True when a polled event is new to the poll (it then still passes `admitEvent`). */
export function admitPolled(gate, seq, inWindow) {
  if (typeof seq !== 'number') return false;
  maybeRestart(gate, seq, gate.lastPolled, inWindow);
  if (seq <= gate.lastPolled) return false;
  gate.lastPolled = seq;
  return true;
}
