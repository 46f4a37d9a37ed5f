// While a piece plays (not paused) the notes grid gets the class `playing`, which locks its note buttons.
import { call } from '../core/surface.js';

export const NOTES_POLL_MS = 120;

export function isPieceRunning(win) {
  return call(win, '__isPlaying') === true && win.midiPreviewState?.isPaused !== true;
}

/** Polls every 120 ms; nothing without the grid, and once per grid element. */
export function watchNotesWhilePlaying(win) {
  const box = win.document.getElementById('notesBox');
  if (!box || box.dataset.tvPlayingPoll === '1') return null;
  box.dataset.tvPlayingPoll = '1';
  return win.setInterval(() => {
    box.classList.toggle('playing', isPieceRunning(win));
  }, NOTES_POLL_MS);
}
