// The page's own clipboard of notes `__seqSelClip` ({items, totalDur}) and the two pastes: after a tile and after
// a selection. Lengths are whole ticks of at least 1; a missing length counts as 1.
import { copyVib, shiftFromIndex } from '../sequence/model.js';
import { isRecord, sequenceActive, ticksOf } from './hit.js';
import { selState, showSeqMultiSelection, sortedSelection } from './selection.js';
import { normalizeNoteKey } from '../fingering/note_key.js';
import { normalizeShownStarts, rerenderAfterEdit } from '../sequence/commit.js';

const noteKeyOf = (win, it) => normalizeNoteKey(String(isRecord(it) ? (it.note ?? '') : (it ?? '')));
export const clipHasNotes = (win) => Array.isArray(win.__seqSelClip?.items) && win.__seqSelClip.items.length > 0;

/** Copies tile `idx` alone (relStart 0); `withVib` keeps its vibrato. False for an index outside the list. */
export function copyTile(win, idx, { withVib }) {
  const list = win.lastSeqItems;
  if (!Array.isArray(list) || !(idx >= 0 && idx < list.length)) return false;
  const it = list[idx];
  const item = { note: noteKeyOf(win, it), durTicks: ticksOf(isRecord(it) ? it.durTicks : 1), relStart: 0 };
  if (withVib) item.vib = isRecord(it) ? copyVib(it.vib) : null;
  win.__seqSelClip = { items: [item], totalDur: item.durTicks };
  return true;
}

/** Copies the selected records, timed from the first selected tile; plain names are skipped. */
export function copySelection(win, { withVib }) {
  const list = win.lastSeqItems ?? [];
  const idxs = sortedSelection(win).filter((i) => i >= 0 && i < list.length);
  if (!idxs.length) return false;
  const base = isRecord(list[idxs[0]]) ? Number(list[idxs[0]].startTicks) || 0 : 0;
  const items = idxs
    .filter((i) => isRecord(list[i]))
    .map((i) => {
      const it = list[i];
      const item = {
        note: String(it.note ?? ''),
        durTicks: ticksOf(it.durTicks),
        relStart: (Number(it.startTicks) || 0) - base,
      };
      if (withVib) item.vib = copyVib(it.vib);
      return item;
    });
  if (!items.length) return false;
  win.__seqSelClip = {
    items,
    totalDur: Math.max(1, Math.round(Math.max(...items.map((i) => i.relStart + i.durTicks)))),
  };
  return true;
}

function insertClip(win, a, { withVib }) {
  const list = win.lastSeqItems;
  const clip = win.__seqSelClip;
  const p = a + 1;
  const onset = (Number(list[a].startTicks) || 0) + ticksOf(list[a].durTicks);
  shiftFromIndex(list, p, ticksOf(clip.totalDur));
  const sorted = [...clip.items].sort((x, y) => (Number(x.relStart) || 0) - (Number(y.relStart) || 0));
  const added = sorted.map((it) => ({
    note: it.note,
    startTicks: onset + Math.max(0, Math.round(Number(it.relStart) || 0)),
    durTicks: ticksOf(it.durTicks),
    ...(withVib ? { vib: copyVib(it.vib) } : {}),
  }));
  list.splice(p, 0, ...added);
  normalizeShownStarts(win, list);
  rerenderAfterEdit(win, p);
  const sel = selState(win);
  sel.set = new Set(added.map((_, k) => p + k));
  sel.anchor = p;
  showSeqMultiSelection(win);
  return true;
}

/** Pastes the clipboard after tile `anchorIdx` (clamped); the pasted notes become the selection. */
export function pasteAfterIdx(win, anchorIdx) {
  win.DebugLog?.add?.('paste', 'Paste selection', { anchorIdx });
  const list = win.lastSeqItems;
  if (!sequenceActive(win) || !clipHasNotes(win)) return false;
  const a = Math.min(Math.max(0, Math.round(Number(anchorIdx) || 0)), list.length - 1);
  if (!isRecord(list[a])) return false;
  win.__qbUndo?.push('paste');
  return insertClip(win, a, { withVib: false });
}

/** Pastes the clipboard after the highest tile of a selection of two or more, with the copied vibrato. */
export function pasteAfterSelection(win) {
  const idxs = sortedSelection(win);
  const list = win.lastSeqItems;
  if (!sequenceActive(win) || !clipHasNotes(win) || idxs.length < 2) return false;
  const a = idxs.at(-1);
  if (!isRecord(list[a])) return false;
  return insertClip(win, a, { withVib: true });
}
