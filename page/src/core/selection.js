// The tile selection of the shown sequence (`__seqSel`: a set of item indexes and the anchor of a range), made once
// a window, and the layer of its boxes over the canvas. The editing area draws the boxes; the practice loop and the
// sequence view clear them.
import { byId } from './dom.js';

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
