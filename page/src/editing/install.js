// Editing the shown sequence on the page: selection, click-seek and the drag rectangle, the tile menu, the
// clipboard, undo, the shortcuts and text drops, bound to their window-level names once the document is parsed.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { bindAll } from '../core/surface.js';
import { onDomReady } from '../core/startup.js';
import { setSelectionView } from '../core/selection.js';
import {
  clearAllMultiSelection,
  clearMultiSelection,
  clearSeqMultiBoxes,
  isOverlayFollowMode,
  redrawSeq,
  selState,
  setSelectionRange,
  setSelectionSingle,
  showSeqMultiSelection,
  sortedSelection,
} from './selection.js';
import { onCanvasClick } from './click_seek.js';
import { bindDragRect, dragState } from './drag_rect.js';
import { bindMenu } from './menu.js';
import { bindMenuActions } from './menu_actions.js';
import { pasteAfterIdx } from './clipboard.js';
import { clearUndoOnPieceChange, createUndo } from './undo.js';
import { bindShortcuts } from './shortcuts.js';
import { bindTextDrop, setOverlayCurrentIndex } from './text_drop.js';
import { bindEditGuards } from './edit_guards.js';

function bindCanvas(win) {
  byId(win, 'cv')?.addEventListener('click', (ev) => attempt('tile click', () => onCanvasClick(win, ev)), true);
  bindDragRect(win);
  bindMenu(win);
  bindMenuActions(win);
  bindShortcuts(win);
  bindTextDrop(win);
  bindEditGuards(win);
}

export function installEditing(win) {
  selState(win);
  dragState(win);
  const undo = createUndo(win);
  setSelectionView(win, { showBoxes: () => showSeqMultiSelection(win), redraw: () => redrawSeq(win) });
  bindAll(win, {
    __qbUndo: undo,
    __clearAllMultiSelection: () => clearAllMultiSelection(win),
    __isOverlayFollowMode: () => isOverlayFollowMode(win),
    __clearSeqMultiBoxes: () => clearSeqMultiBoxes(win),
    showSeqMultiSelection: () => showSeqMultiSelection(win),
    __setSelectionRange: (a, b) => setSelectionRange(win, a, b),
    __setSelectionSingle: (i) => setSelectionSingle(win, i),
    __redrawSeq: () => redrawSeq(win),
    __getSortedSelection: () => sortedSelection(win),
    __clearMultiSelection: () => clearMultiSelection(win),
    __pasteSelectionAfterIdx: (idx) => attempt('paste after tile', () => pasteAfterIdx(win, idx)) ?? false,
    __setOverlayCurrentIndex: (idx) => setOverlayCurrentIndex(win, idx),
  });
  clearUndoOnPieceChange(win, undo);
  onDomReady(win, () => bindCanvas(win));
}
