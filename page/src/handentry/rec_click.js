// A click on REC: cancel a count-down, pause a recording, or (with an instrument and an idle player) count in and
// start or resume recording at the end of the sequence.
import { instrumentConnected, isHandEntryContext, playbackBusy } from './context.js';
import { runCountdown } from './countdown.js';
import { seedLiveClock } from './rec_clock.js';
import { cancelCountdown, hardReset, pauseRecording, recState, resetToIdle } from './rec_state.js';
import { updateRecButtonUi } from './rec_button.js';
import { setStatus } from '../core/status.js';
import { finalizeForPlayback } from '../live/capture.js';

const status = (win, text) => setStatus(win, text);

/** Counts in; true when the count-down ran to its end and is still the current run. */
async function countIn(win, resuming) {
  const s = recState(win);
  s.runId += 1;
  const run = s.runId;
  s.phase = 'countdown';
  s.resumeAfterCountdown = resuming;
  updateRecButtonUi(win);
  const mine = () => recState(win).runId === run && recState(win).phase === 'countdown';
  const done = await runCountdown(win, mine);
  if (!done) updateRecButtonUi(win);
  return done;
}

function startRecording(win) {
  finalizeForPlayback(win);
  seedLiveClock(win);
  const s = recState(win);
  s.phase = 'recording';
  s.resumeAfterCountdown = false;
  updateRecButtonUi(win);
  status(win, 'Recording');
}

export async function onRecClick(win) {
  if (!isHandEntryContext(win)) return hardReset(win, 'context-loss');
  const { phase } = recState(win);
  if (phase === 'countdown') return cancelCountdown(win);
  if (phase === 'recording') return pauseRecording(win, 'manual');
  if (!instrumentConnected(win)) {
    status(win, 'Connecte un instrument MIDI avant de lancer REC.');
    return updateRecButtonUi(win);
  }
  if (playbackBusy(win)) {
    status(win, 'Arrête la lecture avant de lancer REC.');
    return updateRecButtonUi(win);
  }
  if (!(await countIn(win, phase === 'paused'))) return undefined;
  if (!isHandEntryContext(win)) return hardReset(win, 'context-loss');
  if (!instrumentConnected(win)) {
    resetToIdle(win);
    return status(win, 'Instrument MIDI perdu avant le départ de REC.');
  }
  if (playbackBusy(win)) {
    resetToIdle(win);
    return status(win, 'Lecture active: REC annulé.');
  }
  return startRecording(win);
}
