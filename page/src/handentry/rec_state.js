// The recording state of REC `__tvVezezoDoriRecUiState` {phase, runId, resumeAfterCountdown} and its changes.
import { hideCountdown } from './countdown.js';
import { updateRecButtonUi } from './rec_button.js';
import { setStatus } from '../core/status.js';
import { shouldCaptureLiveInput } from '../core/hand_entry.js';
import { finalizeForPlayback } from '../live/capture.js';

export const ACTIVE_PHASES = new Set(['countdown', 'recording', 'paused']);

export function recState(win) {
  const s = win.__tvVezezoDoriRecUiState;
  if (s && typeof s === 'object') return s;
  win.__tvVezezoDoriRecUiState = { phase: 'idle', runId: 0, resumeAfterCountdown: false };
  return win.__tvVezezoDoriRecUiState;
}

export { shouldCaptureLiveInput };

const refresh = (win) => updateRecButtonUi(win);

export function cancelCountdown(win) {
  const s = recState(win);
  s.runId += 1;
  hideCountdown(win);
  s.phase = s.resumeAfterCountdown ? 'paused' : 'idle';
  s.resumeAfterCountdown = false;
  refresh(win);
}

export function pauseRecording(win, reason) {
  finalizeForPlayback(win);
  const s = recState(win);
  s.phase = 'paused';
  s.resumeAfterCountdown = false;
  refresh(win);
  setStatus(win, reason === 'disconnect' ? 'MIDI device disconnected. Recording paused.' : 'Recording paused');
}

export function resetToIdle(win) {
  const s = recState(win);
  s.runId += 1;
  s.phase = 'idle';
  s.resumeAfterCountdown = false;
  hideCountdown(win);
  refresh(win);
}

/** Ends any held note, then back to idle; `reason` only tells why. */
export function hardReset(win, reason) {
  finalizeForPlayback(win);
  resetToIdle(win, reason);
}
