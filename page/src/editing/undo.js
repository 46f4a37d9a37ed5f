// The undo stack of sequence edits: up to 30 snapshots of the shown list, an unchanged snapshot not pushed twice;
// undo draws the last snapshot back as it was. One history for the whole song: a snapshot remembers the track of the
// loaded file it was taken on, and undo shows that track again before it draws the snapshot, so that a snapshot of
// one track never becomes another track's edits; a snapshot whose track can no longer be shown (taken out in the
// mixer) is dropped. Emptied whenever the piece's owner says a new piece came (another piece loaded, typed or
// generated, or the sequence cleared), so that no snapshot of one piece lands in another, and when it says edits were
// dropped (a track built again from the file at a new transposition): undo must not bring back what the player agreed
// to lose.
import { attempt } from '../core/report.js';
import { copyVib } from '../sequence/model.js';
import { clearMultiSelection } from './selection.js';
import { drawSequence } from '../sequence/tiles.js';
import { activeTrackIdx, rerenderAfterEdit } from '../sequence/commit.js';
import { byId } from '../core/dom.js';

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

/** The track of the loaded file the shown list belongs to; null for a typed piece or with no track. */
function trackOfList(win) {
  if (!win.midiData || win.midiData._virtual) return null;
  return activeTrackIdx(win);
}

/**
 * Shows track `track` of the loaded file as the player would: chosen in the track list, then validated. Answers
 * whether the tiles shown are that track's (at once when they are already, or when the snapshot has no track).
 */
function showTrack(win, track) {
  if (track === null || trackOfList(win) === track) return true;
  const sel = byId(win, 'midiTrackSelect');
  if (!sel || ![...sel.options].some((o) => o.value === String(track))) return false;
  sel.value = String(track);
  sel.dispatchEvent(new win.Event('change', { bubbles: true }));
  byId(win, 'midiValidateBtn')?.click();
  return trackOfList(win) === track;
}

export function createUndo(win) {
  const undo = {
    stack: [],
    max: UNDO_MAX,
    push(reason) {
      const list = win.lastSeqItems;
      if (!Array.isArray(list) || !list.length) return;
      const items = list.map(snapshotItem);
      const track = trackOfList(win);
      const top = undo.stack.at(-1);
      if (top && top.track === track && JSON.stringify(top.items) === JSON.stringify(items)) return;
      undo.stack.push({ reason: String(reason ?? ''), items, track });
      while (undo.stack.length > undo.max) undo.stack.shift();
    },
    restore() {
      let snap = undo.stack.pop();
      while (snap && !showTrack(win, snap.track)) snap = undo.stack.pop();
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
    if (ev.detail?.newPiece || ev.detail?.editsDropped) undo.clear();
  });
}
