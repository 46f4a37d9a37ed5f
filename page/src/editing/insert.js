// Inserting one note after a tile: the note takes that tile's length and starts where it ends, later notes move
// by that length. Shared by the grid's drag and by text dropped on a tile.
import { showItems } from '../core/piece.js';
import { isTimedSeqArray } from '../sequence/model.js';
import { buildSeqItemsFromNotes } from '../playback/stop.js';
import { normalizeShownStarts, rerenderAfterEdit } from '../sequence/commit.js';

/** The shown list as timed records: a plain list first gets the default timing and becomes the shown list. */
export function timedShownList(win) {
  const list = win.lastSeqItems;
  if (!Array.isArray(list) || !list.length || isTimedSeqArray(list)) return list;
  const timed = buildSeqItemsFromNotes(win, list);
  if (!Array.isArray(timed) || !timed.length) return null;
  showItems(win, timed, 'timed-for-edit');
  return timed;
}

/**
 * Inserts `key` after tile `i`; `missingDur` is the length used when the tile has none. Answers the new index, or
 * -1 when nothing was inserted.
 */
export function insertAfterTile(win, i, key, { missingDur = 1 } = {}) {
  const list = timedShownList(win);
  if (!Array.isArray(list) || !key || !(i >= 0 && i < list.length)) return -1;
  const tile = list[i];
  const raw = Number(tile?.durTicks);
  const len = Math.max(1, Math.round(Number.isFinite(raw) && tile?.durTicks !== null ? raw : missingDur));
  const onset = (Number(tile?.startTicks) || 0) + len;
  for (let k = i + 1; k < list.length; k++) {
    const s = Number(list[k]?.startTicks);
    if (list[k] && Number.isFinite(s)) list[k].startTicks = s + len;
  }
  list.splice(i + 1, 0, { note: key, durTicks: len, startTicks: onset });
  normalizeShownStarts(win, list);
  rerenderAfterEdit(win, i + 1);
  return i + 1;
}
