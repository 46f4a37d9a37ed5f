// The switches between views (views/) leave the note sequence and the MIDI menu in step, but the sequence and the
// MIDI file areas themselves import the views: each hands its steps over here when it is installed; until then
// each step does nothing.
import { byId } from './dom.js';
import { handover } from './handover.js';

/** The Clear button shows in every view but the fingering one. */
export function updateClearBtnVisibility(win) {
  const clear = byId(win, 'clear');
  if (clear) clear.style.display = String(win.__viewerMode ?? '').toLowerCase() === 'fingering' ? 'none' : '';
}

const sequence = handover();
const midiMenu = handover();

/**
 * Hands over the window's sequence steps:
 * `{ erase(), exitMode(), updateFraming(), syncModeSwitch(), updateNoteLabel() }`.
 */
export const setSequenceNavigation = sequence.give;

/** Empties the sequence (notes, edits, tiles) without asking. */
export const eraseSequenceNow = (win) => sequence.run(win, 'navigation: erase the sequence', 'erase');

/** Leaves the tiles for the fingering canvas. */
export const leaveSequenceMode = (win) => sequence.run(win, 'navigation: exit sequence mode', 'exitMode');

/** Shows or hides the Play mode's scrollbar and framing for the view now shown. */
export const updatePlayModeFraming = (win) => sequence.run(win, 'navigation: Play mode framing', 'updateFraming');

/** Sets the Learn/Play switch from the mode select. */
export const syncModeSwitch = (win) => sequence.run(win, 'navigation: mode switch', 'syncModeSwitch');

/** Shows the sequence note's label only where the view has one. */
export const updateSequenceNoteLabel = (win) => sequence.run(win, 'navigation: note label', 'updateNoteLabel');

/**
 * Hands over the window's MIDI menu steps:
 * `{ prepareForPieceChange(reason, opts), resetToStart(opts), populateTracks(), updateHomeImport() }`.
 */
export const setMidiMenuNavigation = midiMenu.give;

/** Saves what the loaded piece keeps (shift, mixer, track) before another piece or none replaces it. */
export const prepareForPieceChange = (win, reason, opts) =>
  midiMenu.run(win, 'navigation: prepare for a piece change', 'prepareForPieceChange', reason, opts);

/** Brings the MIDI navigation (playhead, follow, loop unless kept) back to the start. */
export const resetMidiToStart = (win, opts) => midiMenu.run(win, 'navigation: MIDI to start', 'resetToStart', opts);

/** Fills the track list again from the loaded song. */
export const populateMidiTrackList = (win) => midiMenu.run(win, 'navigation: track list', 'populateTracks');

/** Refreshes the Home import window from the loaded song. */
export const updateHomeMidiImport = (win) => midiMenu.run(win, 'navigation: Home import', 'updateHomeImport');
