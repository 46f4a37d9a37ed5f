// The tile selection of the shown sequence (`__seqSel`: a set of item indexes and the anchor of a range), made once
// a window, and the layer of its boxes over the canvas. The editing area draws the boxes and hands its drawing over
// when it is installed (until then a request to draw does nothing); the practice loop and the sequence view clear them.
import { byId } from './dom.js';
import { handover } from './handover.js';

const view = handover();

/** Hands over the window's selection drawing: `{ showBoxes(), redraw() }` (redraw: the tiles with their boxes). */
export const setSelectionView = view.give;

/** Draws the boxes of the selection again (the tiles were laid out anew). */
export const showSelectionBoxes = (win) => view.run(win, 'selection boxes', 'showBoxes');

/** Redraws the shown tiles and the selection's boxes. */
export const redrawWithSelection = (win) => view.run(win, 'selection redraw', 'redraw');

/** The selection record, made once. */
export function selState(win) {
  if (!win.__seqSel || !(win.__seqSel.set instanceof Set)) win.__seqSel = { set: new Set(), anchor: -1 };
  return win.__seqSel;
}

export const sortedSelection = (win) => [...selState(win).set].sort((a, b) => a - b);

export function clearSeqMultiBoxes(win) {
  byId(win, 'seqMultiHighlights')?.replaceChildren();
}

export function clearAllMultiSelection(win) {
  const sel = selState(win);
  sel.set.clear();
  sel.anchor = -1;
  clearSeqMultiBoxes(win);
}
