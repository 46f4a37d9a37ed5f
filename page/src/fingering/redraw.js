// Redraws what the viewer shows: the tiles of a shown sequence, else the single-note view.
import { call } from '../core/surface.js';
import { draw } from './key_highlight.js';
import { getPreferredSequenceFocusIdx } from '../playback/seek.js';
import { applyZoom, getSeqChainMode } from '../core/zoom.js';
import { drawTiles, drawTilesSnapWindow } from '../core/tiles_view.js';

function focusIndex(win) {
  const idx = getPreferredSequenceFocusIdx(win);
  return Number.isInteger(idx) && idx >= 0 ? idx : 0;
}

export function redrawCurrentView(win) {
  applyZoom(win);
  const items = win.lastSeqItems;
  if (win.__qb_sequenceMode === true && Array.isArray(items) && items.length > 0) {
    const idx = focusIndex(win);
    if (getSeqChainMode(win) === 'snap') drawTilesSnapWindow(win, items, idx);
    else drawTiles(win, items);
    call(win, 'showSeqHighlightForIdx', idx);
    return;
  }
  draw(win);
}
