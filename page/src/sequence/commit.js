// The commit every edit ends with, the onset tables, and the sequence model's window-level names.
import { changePiece, editsByTrack, rebuildSong, setDetailed, setViewerTrack } from '../core/piece.js';
import { byId } from '../core/dom.js';
import { attempt, report } from '../core/report.js';
import {
  findNextStartAfterIdx,
  hasSameStartAround,
  isTimedSeqArray,
  msToTicksWith,
  normalizeSeqStarts,
  onsetSecTable,
  onsetTicksTable,
  shiftAfterTick,
  shiftFromIndex,
  ticksToMsWith,
} from './model.js';
import { buildTimedDetailedForPlayback } from './playback_copy.js';
import { defaultTimedItems } from './typed_timing.js';
import { getCurrentPlayheadSec, showSeek } from '../core/seek_bar.js';
import { songSecToTicks, songTicksToSec } from '../core/song_time.js';
import { normalizeNoteKey } from '../fingering/note_key.js';
import { buildVirtualMidiFromSequence } from './typed_items.js';

/** Rebuilds both onset tables from a list (the timing list fills the onsets a plain list lacks). */
export function rebuildOnsetTables(win, items) {
  win.lastSeqStartTicksDense = onsetTicksTable(items, win.midiSeqDetailed);
  recalcStartSecDense(win);
}

export function recalcStartSecDense(win) {
  try {
    win.lastSeqStartSecDense = onsetSecTable(win.lastSeqStartTicksDense, (t) => songTicksToSec(win, t));
  } catch (error) {
    report('onset seconds', error);
    win.lastSeqStartSecDense = null;
  }
}

function timedCopy(win, items, trackIdx) {
  if (!(win.__tvSeqDeletedBaseIdxByTrack instanceof Map)) win.__tvSeqDeletedBaseIdxByTrack = new Map();
  const out = buildTimedDetailedForPlayback(items, {
    song: win.midiData,
    trackIdx,
    detailed: win.midiSeqDetailed,
    startTicksDense: win.lastSeqStartTicksDense,
    deletedByTrack: win.__tvSeqDeletedBaseIdxByTrack,
    lastEdit: win.__tvSeqLastEdit ?? null,
    // The default grid only: the commit must not replace the validated timing while it builds a copy.
    defaultTiming: (keys) => defaultTimedItems(keys, (k) => normalizeNoteKey(k)),
  });
  win.__tvSeqLastEdit = out.lastEdit;
  return out.items;
}

/** The track of the loaded file whose edits the shown tiles are: the viewer track, else the track list's choice. */
export function activeTrackIdx(win) {
  if (win.lastTrackIdx !== null && win.lastTrackIdx !== undefined && Number.isFinite(Number(win.lastTrackIdx))) {
    return Number(win.lastTrackIdx);
  }
  const sel = byId(win, 'midiTrackSelect');
  if (!sel) return null;
  const v = Number(sel.value);
  return Number.isFinite(v) ? v : null;
}

function storeTrackEdit(win) {
  const idx = activeTrackIdx(win);
  if (idx === null) return;
  setViewerTrack(win, idx, 'edit');
  const anchor = Number.isFinite(win.seqAnchorStartTicks) ? win.seqAnchorStartTicks : 0;
  editsByTrack(win).set(idx, { detailed: timedCopy(win, win.lastSeqItems, idx), anchorStartTicks: anchor });
}

function rewriteNoteText(win) {
  const box = byId(win, 'noteSequence');
  if (!box) return;
  const items = Array.isArray(win.lastSeqItems) ? win.lastSeqItems : [];
  box.value = items
    .map((it) => String(it && typeof it === 'object' ? (it.note ?? '') : (it ?? '')).trim())
    .filter(Boolean)
    .join(' ');
}

function rebuildVirtualSong(win) {
  if (!win.midiData?._virtual) return;
  const song = buildVirtualMidiFromSequence(win);
  if (song) rebuildSong(win, song, 'edit');
  if (win.userSeeking) return;
  const track = win.midiData?.tracks?.[win.lastTrackIdx ?? 0];
  showSeek(win, getCurrentPlayheadSec(win), songTicksToSec(win, track?.durationTicks ?? 0));
}

/** Pushes the shown list to everything that depends on it and highlights `focusIdx` (clamped). */
export function rerenderAfterEdit(win, focusIdx) {
  attempt('commit: isTimedSeqArray', () => {
    if (isTimedSeqArray(win.lastSeqItems)) setDetailed(win, win.lastSeqItems, 'edit');
  });
  attempt('commit: storeTrackEdit', () => storeTrackEdit(win));
  // A deletion marker serves the commit of its own deletion only: a later commit must not read it again.
  win.__tvSeqLastEdit = null;
  attempt('commit: rewriteNoteText', () => rewriteNoteText(win));
  attempt('commit: rebuildVirtualSong', () => rebuildVirtualSong(win));
  attempt('commit: isArray', () => {
    const items = Array.isArray(win.lastSeqItems) ? win.lastSeqItems : [];
    win.drawSequence(items);
    if (items.length) win.showSeqHighlightForIdx(Math.min(Math.max(0, Number(focusIdx) || 0), items.length - 1));
  });
}

/** The duration of `ticks` in ms at the loaded song's tempo; null with no song. */
export const ticksToMs = (win, ticks) =>
  win.midiData
    ? (attempt('commit: ticksToMsWith', () => ticksToMsWith(ticks, (t) => songTicksToSec(win, t))) ?? null)
    : null;

/** The ticks of `ms` at the loaded song's tempo; null with no song. */
export const msToTicks = (win, ms) =>
  win.midiData
    ? (attempt('commit: msToTicksWith', () => msToTicksWith(ms, (s) => songSecToTicks(win, s))) ?? null)
    : null;

/** Re-packs the onsets of `items` from the sequence's anchor tick. */
export const normalizeShownStarts = (win, items) => normalizeSeqStarts(items, win.seqAnchorStartTicks);

export function installSequenceModel(win) {
  changePiece(win, { lastSeqItems: null, midiSeqDetailed: null, midiEditsByTrack: new Map() }, 'start');
  Object.assign(win, {
    seqAnchorStartTicks: null,
    lastSeqPlaced: null,
    lastSeqTileH: null,
    seqSelectedIndex: 0,
    lastSeqStartTicksDense: null,
    lastSeqStartSecDense: null,
    __seqTempoDirty: false,
    __tvSeqDeletedBaseIdxByTrack: new Map(),
    __tvSeqLastEdit: null,
    normalizeSeqStarts: (items) => normalizeShownStarts(win, items),
    rerenderAfterEdit: (focusIdx) => rerenderAfterEdit(win, focusIdx),
    seqRecalcStartSecDense: () => recalcStartSecDense(win),
    ticksToMs: (ticks) => ticksToMs(win, ticks),
    msToTicks: (ms) => msToTicks(win, ms),
    shiftFromIndex,
    __shiftAfterTick: shiftAfterTick,
    __findNextStartAfterIdx: findNextStartAfterIdx,
    __hasSameStartAround: hasSameStartAround,
    __tvIsTimedSeqArray: isTimedSeqArray,
    __tvBuildTimedDetailedForPlayback: (items, trackIdx) =>
      attempt('commit: timedCopy', () => timedCopy(win, items, trackIdx)) ?? [],
  });
}
