// The sequence view: opening it from the note text, the empty creation view, "Show sequence", "Clear sequence",
// the clear shared with the view switches, and note names dropped on the text or the viewer.
import { changePiece, setDetailed, setSong, showItems } from '../core/piece.js';
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import { emptyVirtualSong } from './typed_timing.js';
import { updatePlayModeFraming } from './mode.js';
import {
  applyZoom,
  fitZoomBeforeLayout,
  getSeqChainMode,
  updateZoomPolicy,
  updateZoomPolicySoon,
} from '../core/zoom.js';
import { presetForSource } from '../views/visibility.js';
import { isTimedSeqArray } from './model.js';
import { dropLoadedSong, typedOverLoadedSong } from './drop_song.js';
import { beforePaint } from './paint.js';
import { markSequenceView } from './tiles.js';
import { setStatus } from '../core/status.js';
import { forceLearnMode, updateTopHomeBtn, updateTopScalesBtn } from '../views/navigation.js';
import { applyDockPreset } from '../frame/dock_presets.js';
import { syncModeSwitchVisibility } from '../views/nav_buttons.js';
import { syncCollapseBtnVisibility } from '../frame/collapse.js';
import { normalizeNoteKey } from '../fingering/note_key.js';

const CREATION_STATUS =
  'Mode création (vide). Dépose une note sur le fond pour l’ajouter, puis sur une vignette pour insérer.';
const NO_NOTES_STATUS = 'No valid notes in the sequence (drag notes from the grid or type them).';
const NO_BINDING_STATUS = 'Import a JSON file first (note_to_regions.json)';

const noteMapOf = (win) => win.__tvFingering?.noteMap ?? {};
/** The dock preset the last opening of the view applied, per window. */
const dockedAs = new WeakMap();

function dockPreset(win, name) {
  applyDockPreset(win, name);
  dockedAs.set(win, name);
}
const noteText = (win) => String(byId(win, 'noteSequence')?.value ?? '');

/** The tokens of a text whose note key is in the binding, as typed. */
export function parseSequence(win, text) {
  const map = noteMapOf(win);
  const bound = new Map();
  const isBound = (tok) => {
    let yes = bound.get(tok);
    if (yes === undefined) bound.set(tok, (yes = Object.hasOwn(map, normalizeNoteKey(tok))));
    return yes;
  };
  return String(text ?? '')
    .split(/\s+/)
    .filter((tok) => tok && isBound(tok));
}

export function autoZoomForSequence(win) {
  const zoom = byId(win, 'zoom');
  if (zoom) zoom.value = String(zoom.min !== '' && Number.isFinite(Number(zoom.min)) ? Number(zoom.min) : 30);
  applyZoom(win);
}

function framing(win) {
  attempt('view: updatePlayModeFraming', () => updatePlayModeFraming(win));
}

function drawCurrentMode(win, items) {
  if (getSeqChainMode(win) === 'snap') {
    win.drawSequenceSnapWindow(items, 0);
    return true;
  }
  win.drawSequence(items);
  return false;
}

function resetLiveCapture(win) {
  win.__tvVezezoDoriLiveCaptureState = { clockTicks: 0, lastPerfMs: null, active: null };
  win.__tvVezezoDoriLiveFocusIdx = 0;
}

function openEmptyCreation(win, opts) {
  if (opts.preferCreationOnEmpty && win.midiData && !win.midiData._virtual) dropLoadedSong(win);
  autoZoomForSequence(win);
  setSong(win, emptyVirtualSong(), 'open-empty');
  resetLiveCapture(win);
  win.seqAnchorStartTicks = 0;
  const empty = [];
  showItems(win, empty, 'open-empty');
  attempt('view: drawCurrentMode', () => drawCurrentMode(win, empty));
  framing(win);
  call(win, 'hideSeqHighlight');
  setStatus(win, CREATION_STATUS);
  updateZoomPolicySoon(win);
}

function itemsToShow(win, notes) {
  let items = notes.slice();
  if (!win.midiData || win.midiData._virtual) {
    const timed = call(win, 'buildSeqItemsFromNotes', notes);
    if (timed?.length) {
      items = timed;
      showItems(win, items, 'open');
    }
  }
  const detailed = win.midiSeqDetailed;
  if (
    Array.isArray(detailed) &&
    detailed.length === notes.length &&
    detailed[0] &&
    typeof detailed[0] === 'object' &&
    ('durTicks' in detailed[0] || 'startTicks' in detailed[0])
  ) {
    items = detailed.map((d, i) => ({ ...d, note: notes[i] }));
    setDetailed(win, items, 'open');
  }
  return items;
}

/** Opens or refreshes the sequence view from the note text. */
export function applySequenceRenderFromTextarea(win, opts = {}) {
  const o = { allowEmpty: Boolean(opts?.allowEmpty), preferCreationOnEmpty: Boolean(opts?.preferCreationOnEmpty) };
  if (!Object.keys(noteMapOf(win)).length) return void setStatus(win, NO_BINDING_STATUS);
  win.seqEmptyArmed = false;
  if (win.__viewerMode !== 'sequence') forceLearnMode(win);
  win.__viewerMode = 'sequence';
  syncCollapseBtnVisibility(win);
  framing(win);
  updateTopScalesBtn(win);
  updateTopHomeBtn(win);
  dockPreset(win, presetForSource(win.__tvCurrentMidiSource));
  const notes = parseSequence(win, noteText(win));
  if (typedOverLoadedSong(win, notes)) {
    dropLoadedSong(win);
    changePiece(win, { lastSeqItems: null, midiSeqDetailed: null }, 'typed-over-file');
  }
  if (!win.midiData || win.midiData._virtual) {
    setSong(win, call(win, 'buildVirtualMidiFromSequence') ?? emptyVirtualSong(), 'open');
    win.__tvViewerTrackPitch = 'written';
  }
  if (!notes.length && !o.allowEmpty) return void setStatus(win, NO_NOTES_STATUS);
  if (!notes.length) return openEmptyCreation(win, o);
  // In Learn mode the zoom is fitted before the tiles are laid out, so that they are laid out once: the viewer has
  // its final height by then (the sequence view's, under a header that shows the Learn/Play switch).
  syncModeSwitchVisibility(win);
  markSequenceView(win);
  if (getSeqChainMode(win) === 'snap' || !fitZoomBeforeLayout(win)) autoZoomForSequence(win);
  const items = itemsToShow(win, notes);
  attempt('view: drawCurrentMode', () => {
    if (drawCurrentMode(win, items)) win.showSeqHighlightForIdx(0);
  });
  // The fit again just before the tiles are painted, should the layout have changed the viewer (a scroll bar).
  if (getSeqChainMode(win) !== 'snap') beforePaint(win, () => updateZoomPolicy(win));
  framing(win);
  setStatus(win, `Sequence shown (${notes.length}): ${notes.join(' ')}`);
  updateZoomPolicySoon(win);
}

function showTilesOnly(win) {
  for (const id of ['viewerHome', 'viewerScales', 'carnettoOnlyControls', 'carnettoNoteBlock']) {
    const el = byId(win, id);
    if (el) el.style.display = 'none';
  }
  const wrap = byId(win, 'canvasWrap');
  if (wrap) wrap.style.display = '';
}

/** The "Show sequence" button. */
export function onShowSequence(win) {
  showTilesOnly(win);
  updateTopScalesBtn(win);
  updateTopHomeBtn(win);
  dockedAs.delete(win);
  applySequenceRenderFromTextarea(win, { allowEmpty: true, preferCreationOnEmpty: noteText(win).trim() === '' });
  const song = win.midiData;
  if (song && !song._virtual && song.tracks?.length) {
    const preset = { import: 'midi', ai: 'ai_midi' }[win.__tvCurrentMidiSource];
    // A file's own preset, unless the opening just docked the windows so.
    if (preset && dockedAs.get(win) !== preset) applyDockPreset(win, preset);
  }
}

/** A note name dropped on the viewer: appended after the last note of a timed list, else to the text. */
export function dropNoteOnViewer(win, text) {
  const key = normalizeNoteKey(String(text ?? '').trim());
  if (!key || !Object.hasOwn(noteMapOf(win), key)) return;
  const list = win.lastSeqItems;
  if (Array.isArray(list) && list.length && isTimedSeqArray(list)) {
    const last = list[list.length - 1];
    const durTicks = Number.isFinite(last.durTicks) ? Math.max(1, Math.round(last.durTicks)) : 216;
    list.push({ note: key, durTicks, startTicks: Math.max(0, Number(last.startTicks) || 0) + durTicks });
    win.normalizeSeqStarts(list);
    win.rerenderAfterEdit(list.length - 1);
    return;
  }
  const box = byId(win, 'noteSequence');
  if (box) box.value = `${box.value.trim()} ${key}`.trim();
  applySequenceRenderFromTextarea(win, { allowEmpty: true });
}

export { isTimedSeqArray };
