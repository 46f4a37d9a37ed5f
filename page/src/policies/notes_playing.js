// While a piece plays (not paused) the notes grid gets the class `playing`, which locks its note buttons.
import { holdAwake, pollWhileAwake } from '../core/awake.js';
import { isPlaying } from '../playback/player_state.js';

export const NOTES_POLL_MS = 120;

export function isPieceRunning(win) {
  return isPlaying(win) && win.midiPreviewState?.isPaused !== true;
}

/** Polls every 120 ms while the page is awake (a running piece keeps it awake); nothing without the grid, and once
 * per grid element. */
export function watchNotesWhilePlaying(win) {
  const box = win.document.getElementById('notesBox');
  if (!box || box.dataset.tvPlayingPoll === '1') return null;
  box.dataset.tvPlayingPoll = '1';
  holdAwake(win, () => isPieceRunning(win));
  return pollWhileAwake(
    win,
    () => {
      box.classList.toggle('playing', isPieceRunning(win));
    },
    NOTES_POLL_MS,
  );
}
