// The boxes of the tile selection over the canvas, and the selection's changes (its record lives in core).
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { DATA } from '../fingering/chart.js';
import { canvasScale } from './hit.js';
import { redrawCurrentView } from '../fingering/redraw.js';
import { clearAllMultiSelection, clearSeqMultiBoxes, selState, sortedSelection } from '../core/selection.js';

export { clearAllMultiSelection, clearSeqMultiBoxes, selState, sortedSelection };

export const isOverlayFollowMode = (win) => byId(win, 'seqChainMode')?.value === 'follow';

/** Empties the selection (no anchor) and redraws the boxes. */
export function clearMultiSelection(win) {
  const sel = selState(win);
  sel.set.clear();
  sel.anchor = null;
  showSeqMultiSelection(win);
}

export function showSeqMultiSelection(win) {
  const layer = byId(win, 'seqMultiHighlights');
  const sel = selState(win);
  if (!win.sequenceMode || sel.set.size <= 1) return void layer?.replaceChildren();
  attempt('selection: debug entry', () =>
    win.DebugLog?.add?.('select', `Multi-select active: ${sel.set.size} item(s)`),
  );
  const cv = byId(win, 'cv');
  if (!layer || !cv || !Array.isArray(win.lastSeqPlacedByIdx)) return;
  layer.replaceChildren();
  const { sx, sy } = canvasScale(cv);
  const y0 = win.__seqVirtual ? Number(win.__seqVirtualY0) || 0 : 0;
  const tileH = Number(win.lastSeqTileH) || DATA.H;
  for (const idx of sortedSelection(win)) {
    const p = win.lastSeqPlacedByIdx[idx];
    if (!p) continue;
    const box = win.document.createElement('div');
    box.className = 'seqMultiBox';
    Object.assign(box.style, {
      left: `${p.x / sx}px`,
      top: `${(p.y - y0) / sy}px`,
      width: `${DATA.W / sx}px`,
      height: `${tileH / sy}px`,
    });
    layer.append(box);
  }
}

export function setSelectionRange(win, a, b) {
  const sel = selState(win);
  sel.set.clear();
  for (let i = Math.min(a, b); i <= Math.max(a, b); i++) sel.set.add(i);
  showSeqMultiSelection(win);
}

export function setSelectionSingle(win, i) {
  const sel = selState(win);
  sel.set.clear();
  sel.set.add(i);
  sel.anchor = i;
  showSeqMultiSelection(win);
}

/** Redraws the view (the tiles and their selection outlines). */
export function redrawSeq(win) {
  redrawCurrentView(win);
}
