// Live capture on the page: played notes become tiles of the hand-entered sequence while its recording runs,
// and each played note shows its fingering while the chart is shown.
import { attempt } from '../core/report.js';
import { bindAll } from '../core/surface.js';
import { showItems } from '../core/piece.js';
import { byId } from '../core/dom.js';
import { isHandEntryContext, shouldCaptureLiveInput } from '../core/hand_entry.js';
import { markGridNote, refreshGridNoteLabel } from '../core/notes_grid.js';
import { advanceClock, appendHeld, finishHeld, liveNoteKey, playedBefore, ticksPerMs } from './capture_math.js';
import { readSettings } from './settings.js';
import { keepFocusInView } from './capture_focus.js';
import { normalizeShownStarts, rerenderAfterEdit } from '../sequence/commit.js';
import { draw, loadSelectionFromNote } from '../fingering/key_highlight.js';
import { buildSeqItemsFromNotes } from '../sequence/typed_items.js';

const now = (win) => win.performance?.now?.() ?? Date.now();

function captureState(win) {
  const s = win.__tvVezezoDoriLiveCaptureState;
  if (s && typeof s === 'object') return s;
  win.__tvVezezoDoriLiveCaptureState = { clockTicks: 0, lastPerfMs: null, active: null };
  return win.__tvVezezoDoriLiveCaptureState;
}

function keyOf(win, note) {
  const map = win.__tvFingering?.noteMap ?? {};
  return liveNoteKey(note, readSettings(win.localStorage).transpose, (k) =>
    Object.prototype.hasOwnProperty.call(map, k),
  );
}

function commit(win, items, focusIdx) {
  win.seqAnchorStartTicks = 0;
  showItems(win, items, 'live-capture');
  const field = win.document.getElementById('noteSequence');
  if (field) {
    field.value = items
      .map((it) => String(it?.note ?? '').trim())
      .filter(Boolean)
      .join(' ');
  }
  win.__tvVezezoDoriLiveFocusIdx = Math.max(0, focusIdx);
  // The items stay committed to the sequence should the redraw fail.
  attempt('live capture redraw', () => rerenderAfterEdit(win, Math.max(0, focusIdx)));
  keepFocusInView(win, Math.max(0, focusIdx), isHandEntryContext);
}

function timedItems(win) {
  const items = Array.isArray(win.lastSeqItems) ? win.lastSeqItems : [];
  if (!items.length || typeof items[0] === 'object') return items;
  // Typed notes take the sequence's default timing first.
  return buildSeqItemsFromNotes(win, items) ?? [];
}

// The poll may hand over a note-off before its note-on has been pushed. Such an off is kept by note number, and
// the note-on played before it is closed as soon as it is captured instead of being held to the next note.
function releasedEarly(state) {
  if (!state.releasedEarly || typeof state.releasedEarly !== 'object') state.releasedEarly = {};
  return state.releasedEarly;
}

export function appendLiveNote(win, note, velocity, ev = null) {
  if (!isHandEntryContext(win) || !shouldCaptureLiveInput(win)) return;
  const key = keyOf(win, note);
  if (!key) return;
  const state = captureState(win);
  const items = [...timedItems(win)];
  advanceClock(state, now(win), ticksPerMs(win.midiData));
  if (!items.length) state.clockTicks = 0;
  if (state.active) finishHeld(state, items);
  appendHeld(state, items, { key, noteNumber: note, velocity });
  const offs = releasedEarly(state);
  if (ev && offs[note] && playedBefore(ev, offs[note])) finishHeld(state, items, note);
  delete offs[note];
  const sorted = normalizeShownStarts(win, items) ?? items;
  commit(win, sorted, sorted.length - 1);
}

export function finishLiveNote(win, note, ev = null, skipRedraw = false) {
  if (!isHandEntryContext(win)) return;
  const state = captureState(win);
  const items = win.lastSeqItems;
  const idx = state.active?.idx;
  if (Array.isArray(items) && items.length) {
    advanceClock(state, now(win), ticksPerMs(win.midiData));
    if (finishHeld(state, items, note)) {
      if (!skipRedraw) commit(win, items, idx);
      return;
    }
  }
  if (ev && typeof note === 'number') releasedEarly(state)[note] = ev;
}

export function finalizeForPlayback(win) {
  const state = captureState(win);
  if (!isHandEntryContext(win) || !Array.isArray(win.lastSeqItems) || !win.lastSeqItems.length || !state.active) return;
  finishLiveNote(win, undefined, null, true);
  const focus = win.__tvVezezoDoriLiveFocusIdx;
  commit(win, win.lastSeqItems, typeof focus === 'number' ? focus : win.lastSeqItems.length - 1);
}

export function applyNoteToFingering(win, note) {
  if (win.__viewerMode !== 'fingering') return;
  const key = keyOf(win, note);
  if (!key) return;
  const field = byId(win, 'note');
  if (field) field.value = key;
  loadSelectionFromNote(win, key);
  markGridNote(win, key);
  refreshGridNoteLabel(win);
  draw(win);
}

export function installCapture(win) {
  bindAll(win, {
    appendLiveMidiNoteToVezezoDori: (note, velocity) => appendLiveNote(win, note, velocity),
    __tvFinishVezezoDoriLiveNote: (note, ev, skip) => finishLiveNote(win, note, ev, skip),
    __tvFinalizeVezezoDoriLiveForPlayback: () => finalizeForPlayback(win),
    applyMidiNoteToFingering: (note) => applyNoteToFingering(win, note),
  });
}
