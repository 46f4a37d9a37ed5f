// Each note event reaches the page up to three times (pushed event, note event, poll); its sequence number
// lets it through once. Inside a reconnect a backend that numbers again from 1 is followed.
//
// The poll answers the backend's latest event, which in a burst may be ahead of pushed events still on their way:
// an event the poll handled is remembered by its number, so that its own push is dropped while the pushes before it
// still come through.

const RESTART_MAX_SEQ = 4;
const POLLED_MAX = 64;

export function createNoteGate() {
  return { lastHandled: 0, lastPolled: 0, polled: new Set() };
}

export function resetGate(gate) {
  gate.lastHandled = 0;
  gate.lastPolled = 0;
  gate.polled.clear();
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
  const handledByPoll = gate.polled.has(seq);
  for (const s of gate.polled) if (s <= seq) gate.polled.delete(s);
  return !handledByPoll;
}

/** True when a polled event is new to the page: neither polled nor pushed before. */
export function admitPolled(gate, seq, inWindow) {
  if (typeof seq !== 'number') return false;
  maybeRestart(gate, seq, gate.lastPolled, inWindow);
  if (seq <= gate.lastPolled) return false;
  gate.lastPolled = seq;
  if (seq <= gate.lastHandled) return false;
  gate.polled.add(seq);
  if (gate.polled.size > POLLED_MAX) gate.polled.delete(Math.min(...gate.polled));
  return true;
}
