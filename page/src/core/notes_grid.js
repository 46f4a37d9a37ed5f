// The notes grid is drawn by the grid area, which itself reads the fingering binding: the fingering tools and the
// frame ask for a rebuild, a mark or the sequence note label's naming through here. The grid hands its steps over when it is installed; until then
// both do nothing.
import { attempt } from './report.js';

const grids = new WeakMap();

/** Hands over the window's grid: `{ render(), highlight(note), refreshLabel() }`. */
export function setNotesGrid(win, grid) {
  grids.set(win, grid);
}

/** Rebuilds the grid's buttons (the binding, the naming, the sort or the saxophone key changed). */
export function renderNotesGrid(win) {
  const grid = grids.get(win);
  if (grid) attempt('notes grid render', () => grid.render());
}

/** Marks the button of `note` as the active one ('' marks none). */
export function markGridNote(win, note) {
  const grid = grids.get(win);
  if (grid) attempt('notes grid mark', () => grid.highlight(note));
}

/** Writes the shown sequence note's label again in the grid's naming. */
export function refreshGridNoteLabel(win) {
  const grid = grids.get(win);
  if (grid) attempt('notes grid label', () => grid.refreshLabel());
}
