// The notes grid is drawn by the grid area, which itself reads the fingering binding: the fingering tools and the
// frame ask for a rebuild, a mark, the sequence note label's naming or a note's key colour through here. The grid hands its steps over
// when it is installed; until then each does nothing.
import { handover } from './handover.js';

const grid = handover();

/**
 * Hands over the window's grid:
 * `{ render(), highlight(note), refreshLabel(), keyFill(note, pulse), noteColour(note), noteName(note) }`.
 */
export const setNotesGrid = grid.give;

/** Rebuilds the grid's buttons (the binding, the naming, the sort or the saxophone key changed). */
export const renderNotesGrid = (win) => grid.run(win, 'notes grid render', 'render');

/** Marks the button of `note` as the active one ('' marks none). */
export const markGridNote = (win, note) => grid.run(win, 'notes grid mark', 'highlight', note);

/** Writes the shown sequence note's label again in the grid's naming. */
export const refreshGridNoteLabel = (win) => grid.run(win, 'notes grid label', 'refreshLabel');

/** The fill of a pressed key of `note` in the note's colour (`pulse` scales its alpha); undefined without the grid. */
export const pressedKeyFill = (win, note, pulse) => grid.run(win, 'notes grid key fill', 'keyFill', note, pulse);

/** The note's colour {r, g, b, a} (the player's colour for the key, else its letter's); undefined without the grid. */
export const gridNoteColour = (win, note) => grid.run(win, 'notes grid note colour', 'noteColour', note);

/** The note's name in the grid's naming and octave display; undefined without the grid. */
export const gridNoteName = (win, note) => grid.run(win, 'notes grid note name', 'noteName', note);
