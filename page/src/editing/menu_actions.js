// The tile menu's edits: duration, silence before or after, vibrato, replace, delete note, the selection's loop
// and delete, copy and paste. Every edit ends with the commit; the undoable ones push a snapshot first.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { seekDebug } from '../core/seek_bar.js';
import { playNotePreviewByName } from '../sound/parts.js';
import { isRecord, sequenceActive, ticksOf } from './hit.js';
import { closeMenu, menuIdx, showTitleNote } from './menu.js';
import { bindVibratoFields, vibFromMenu, vibRecord } from './menu_vibrato.js';
import { deleteMany, deleteOne } from './delete_math.js';
import { clearMultiSelection, sortedSelection } from './selection.js';
import { copySelection, copyTile, pasteAfterIdx, pasteAfterSelection } from './clipboard.js';
import { msToTicks, normalizeShownStarts, rerenderAfterEdit } from '../sequence/commit.js';
import { shiftFromIndex } from '../sequence/model.js';
import { drawSequence } from '../sequence/tiles.js';
import { setLoopFromSelection } from '../practice/loop.js';

const PASTE_GUARD_MS = 120;
const COPIED_MS = 700;
const now = (win) => win.performance?.now?.() ?? Date.now();

export function commit(win, focus) {
  normalizeShownStarts(win, win.lastSeqItems);
  rerenderAfterEdit(win, focus);
}

/** The open menu's tile when it is a record of an active sequence; null otherwise. */
function openRecord(win) {
  const idx = menuIdx(win);
  const it = win.lastSeqItems?.[idx];
  return sequenceActive(win) && idx >= 0 && isRecord(it) ? { idx, it } : null;
}

function applyDuration(win) {
  const t = openRecord(win);
  const ticks = t && msToTicks(win, Number(byId(win, 'seqDurMs').value));
  if (!t || !Number.isFinite(ticks)) return;
  const old = ticksOf(t.it.durTicks);
  t.it.durTicks = ticks;
  shiftFromIndex(win.lastSeqItems, t.idx + 1, ticks - old);
  commit(win, t.idx);
}

function applySilence(win, before) {
  const t = openRecord(win);
  const dt = t ? msToTicks(win, Number(byId(win, 'seqBlankMs').value)) : null;
  if (!Number.isFinite(dt)) return;
  const { idx } = t;
  win.__qbUndo.push(before ? 'blank-before' : 'blank-after');
  shiftFromIndex(win.lastSeqItems, before ? idx : idx + 1, dt);
  commit(win, idx);
}

function applyVibrato(win) {
  const t = openRecord(win);
  if (!t) return;
  const next = vibFromMenu(win);
  if (JSON.stringify(vibRecord(t.it.vib)) === JSON.stringify(next)) return;
  win.__qbUndo.push('vibrato');
  t.it.vib = next;
  commit(win, t.idx);
}

function applyReplace(win) {
  const t = openRecord(win);
  const key = byId(win, 'seqReplaceSel').value;
  if (!t || !key) return;
  t.it.note = key;
  commit(win, t.idx);
}

/** Delete note: the open menu's tile, else `ctxIdx` (the keyboard's Delete). */
export function deleteNote(win) {
  const list = win.lastSeqItems;
  const idx = menuIdx(win) >= 0 ? menuIdx(win) : Number(win.ctxIdx);
  if (!sequenceActive(win) || !(idx >= 0) || idx >= list.length) return closeMenu(win);
  win.__tvSeqLastEdit = { op: 'delete', idx };
  win.__qbUndo.push('delete-note');
  deleteOne(list, idx);
  if (!list.length) {
    closeMenu(win);
    return void drawSequence(win, list);
  }
  commit(win, Math.min(idx, list.length - 1));
  const seek = byId(win, 'midiSeek');
  seekDebug(win, {
    tag: 'afterDelete',
    sec: seek?.value,
    curMax: seek?.max,
    trackSel: byId(win, 'midiTrackSelect')?.value,
    lastTrackIdx: win.lastTrackIdx,
    clickedIdx: idx,
  });
  closeMenu(win);
}

export function deleteSelection(win) {
  if (!sequenceActive(win)) return;
  const idxs = sortedSelection(win);
  win.DebugLog?.add?.('delete', `Delete selection: ${idxs.length} item(s)`, { idxs });
  if (idxs.length < 2) return;
  const list = win.lastSeqItems;
  win.__tvSeqLastEdit = { op: 'delete-multi', idxs };
  win.__qbUndo.push('delete-selection');
  deleteMany(list, idxs);
  if (!list.length) drawSequence(win, list);
  else commit(win, Math.max(0, idxs[0] - 1));
  clearMultiSelection(win);
  closeMenu(win);
}

function setLoop(win) {
  const idxs = sortedSelection(win);
  if (!sequenceActive(win) || idxs.length < 2) return;
  setLoopFromSelection(win, idxs);
  closeMenu(win);
}

function pasteGuarded(win, paste) {
  const t = now(win);
  if (Number.isFinite(win.__pasteSelDebounce) && t - win.__pasteSelDebounce < PASTE_GUARD_MS) return;
  win.__pasteSelDebounce = t;
  paste();
}

function bindCopyPaste(win) {
  const copy = byId(win, 'seqCopyNote');
  let copiedTimer = 0;
  copy.addEventListener('click', () => {
    if (!copyTile(win, menuIdx(win), { withVib: true })) return;
    copy.textContent = 'Copied';
    win.clearTimeout(copiedTimer);
    copiedTimer = win.setTimeout(() => {
      copy.textContent = 'Copy';
    }, COPIED_MS);
    byId(win, 'seqCopyPasteRow').classList.remove('onlyCopy');
  });
  byId(win, 'seqPasteSelectionAfter').addEventListener('click', () =>
    pasteGuarded(win, () => pasteAfterIdx(win, menuIdx(win))),
  );
  byId(win, 'seqMultiCopy').addEventListener('click', () => {
    if (!sequenceActive(win)) return;
    const idxs = sortedSelection(win);
    if (copySelection(win, { withVib: false })) {
      win.DebugLog?.add?.('copy', `Copy selection: ${win.__seqSelClip.items.length} item(s)`, { idxs });
      byId(win, 'seqMultiPaste').disabled = false;
    }
    closeMenu(win);
  });
  byId(win, 'seqMultiPaste').addEventListener('click', () => {
    pasteAfterSelection(win);
    closeMenu(win);
  });
}

function speedGlyph(value) {
  const v = Number(value);
  if (!Number.isFinite(v) || value === '') return '♪';
  return v >= 1.25 ? '♬' : v >= 1 ? '♪' : v >= 0.75 ? '♩' : v >= 0.5 ? '𝅗𝅥' : '𝅝';
}

function bindPlayNote(win) {
  const btn = byId(win, 'seqCtxPlayNote');
  const speed = byId(win, 'midiSpeed');
  const sync = () => {
    btn.textContent = speedGlyph(speed?.value);
  };
  sync();
  speed?.addEventListener('change', sync);
  btn.addEventListener('click', () => {
    const note = String(byId(win, 'seqCtxTitle').dataset.note ?? '').trim();
    if (note) playNotePreviewByName(win, note);
  });
}

export function bindMenuActions(win) {
  const on = (id, type, fn) => byId(win, id).addEventListener(type, (ev) => attempt(`tile menu: ${id}`, () => fn(ev)));
  on('seqDurMs', 'keydown', (ev) => {
    if (ev.key === 'Enter') {
      ev.preventDefault();
      applyDuration(win);
    }
  });
  on('seqDurMs', 'blur', () => applyDuration(win));
  on('seqBlankBefore', 'click', () => applySilence(win, true));
  on('seqBlankAfter', 'click', () => applySilence(win, false));
  bindVibratoFields(win, () => attempt('tile menu: vibrato', () => applyVibrato(win)));
  on('seqReplaceSel', 'change', () => {
    showTitleNote(win, byId(win, 'seqReplaceSel').value);
    applyReplace(win);
  });
  on('seqReplaceSel', 'keydown', (ev) => {
    if (ev.key === 'Enter') {
      ev.preventDefault();
      applyReplace(win);
    }
  });
  on('seqReplaceSel', 'blur', () => applyReplace(win));
  on('seqDelete', 'click', () => deleteNote(win));
  on('seqMultiDelete', 'click', () => deleteSelection(win));
  on('seqMultiSetLoop', 'click', () => setLoop(win));
  bindCopyPaste(win);
  bindPlayNote(win);
}

export { speedGlyph };
