// The undo stack of sequence edits: up to 30 snapshots of the shown list, an unchanged snapshot not pushed twice;
// undo draws the last snapshot back as it was. Emptied whenever the piece's owner says a new piece came (another
// piece loaded, typed or generated, or the sequence cleared), so that no snapshot of one piece lands in another, and
// when it says edits were dropped (a track built again from the file at a new transposition): undo must not bring
// back what the player agreed to lose. Emptied too when it says the viewer moved to another track of the song: a
// snapshot of one track drawn in another would become that track's edits.
import { attempt } from '../core/report.js';
import { copyVib } from '../sequence/model.js';
import { clearMultiSelection } from './selection.js';
import { drawSequence } from '../sequence/tiles.js';
import { rerenderAfterEdit } from '../sequence/commit.js';

export const UNDO_MAX = 30;

const num = (v, fallback) => (v !== null && v !== '' && Number.isFinite(Number(v)) ? Number(v) : fallback);

/** A snapshot record of one item of the shown list. */
export function snapshotItem(it) {
  if (!it || typeof it !== 'object') return { note: String(it ?? ''), startTicks: 0, durTicks: 1, vib: null };
  return {
    note: String(it.note ?? ''),
    startTicks: num(it.startTicks, 0),
    durTicks: Math.max(1, Math.round(num(it.durTicks, 1))),
    vib: copyVib(it.vib),
  };
}

export function createUndo(win) {
  const undo = {
    stack: [],
    max: UNDO_MAX,
    push(reason) {
      const list = win.lastSeqItems;
      if (!Array.isArray(list) || !list.length) return;
      const items = list.map(snapshotItem);
      const top = undo.stack.at(-1);
      if (top && JSON.stringify(top.items) === JSON.stringify(items)) return;
      undo.stack.push({ reason: String(reason ?? ''), items });
      while (undo.stack.length > undo.max) undo.stack.shift();
    },
    restore() {
      const snap = undo.stack.pop();
      if (!snap) return false;
      const items = snap.items.map((it) => ({ ...snapshotItem(it), startTicks: num(it.startTicks, 0) }));
      attempt('undo: draw', () => drawSequence(win, items));
      attempt('undo: commit', () => rerenderAfterEdit(win, 0));
      clearMultiSelection(win);
      return true;
    },
    clear() {
      undo.stack.length = 0;
    },
  };
  return undo;
}

export function clearUndoOnPieceChange(win, undo) {
  win.addEventListener('tv:piece-change', (ev) => {
    if (ev.detail?.newPiece || ev.detail?.editsDropped || ev.detail?.newTrack) undo.clear();
  });
}
