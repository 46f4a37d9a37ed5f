// While a piece plays (not paused) the notes grid gets the class `playing`, which locks its note buttons.
export const NOTES_POLL_MS = 120;

export function isPieceRunning(win) {
  return win.__isPlaying?.() === true && win.midiPreviewState?.isPaused !== true;
}

/** Polls every 120 ms; nothing without the grid, and once per grid element. */
export function watchNotesWhilePlaying(win) {
  const box = win.document.getElementById('notesBox');
  if (!box || box.dataset.tvPlayingPoll === '1') return null;
  box.dataset.tvPlayingPoll = '1';
  return win.setInterval(() => {
    let running = false;
    try {
      running = isPieceRunning(win);
    } catch {
      running = false; // a player that cannot answer is not playing
    }
    box.classList.toggle('playing', running);
  }, NOTES_POLL_MS);
}
