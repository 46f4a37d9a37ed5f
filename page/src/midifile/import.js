// The MIDI file import from the player bar: the file picker with its lock and pick watch, reading, the split option
// and the re-read after an option change.
import { report } from '../core/report.js';
import { dropSong, setSong } from '../core/piece.js';
import { call } from '../core/surface.js';
import { parseMidi } from './smf_read.js';
import { maybeApplyMonoSplit, splitOneMelodicTrackNotes } from './split.js';
import { pieceIdentity } from '../core/file_identity.js';
import { updateHomeMidiImportUI } from './home_window.js';
import {
  applySavedTrackFor,
  applySavedViewerTrack,
  prepareForPieceChange,
  restoreMixerFor,
  restoreShiftFor,
} from './memory_api.js';
import { populateTracks } from './track_api.js';
import { byId } from '../core/dom.js';
import { showSeek } from '../playback/seek.js';
import { setStatus } from '../core/status.js';
import { stopAllPlayback } from '../views/navigation.js';
import { setAppTempoBpm } from '../playback/player_state.js';
import { busyHide, busySet, busyShow } from '../core/busy.js';
import { captureRecent } from '../core/recents_capture.js';
import { forceClearGradeContext } from '../live/grade_page.js';

export const MAX_IMPORT_BYTES = 20 * 1024 * 1024;
const NO_FILE = 'Aucun fichier MIDI';
const LOCK_TEXT = 'Arrête la lecture avant d’importer un MIDI.';

const $ = (win, id) => win.document.getElementById(id);
const status = (win, text) => setStatus(win, text);

function readSplitOption(win) {
  try {
    return win.localStorage.getItem('tvAutoSplitMonoImport') === '1';
  } catch {
    /* storage refused (private mode): the option is off */
    return false;
  }
}

function setSplitOption(win, on) {
  win.__tvAutoSplitMonoImport = Boolean(on);
  try {
    win.localStorage.setItem('tvAutoSplitMonoImport', on ? '1' : '0');
  } catch {
    /* the window flag still holds it */
  }
  const box = $(win, 'homeMidiAutoSplitMono');
  if (box) box.checked = Boolean(on);
}

const playerLocked = (win) => Boolean(win.midiPreviewState?.ctx && win.midiPreviewState.ctx.state !== 'closed');

async function readBytes(file) {
  if (typeof file.arrayBuffer === 'function') return file.arrayBuffer();
  return new Response(file).arrayBuffer();
}

/** Imports the first file of the hidden file input `midiFile`. */
export async function loadMidiFromInput(win) {
  if (win.__tvMidiImportInProgress) return;
  win.__tvMidiImportInProgress = true;
  const input = $(win, 'midiFile');
  const label = $(win, 'midiLoadBtn');
  let busy = false;
  try {
    const file = input?.files?.[0];
    if (!file) {
      if (label) label.textContent = NO_FILE;
      return void status(win, 'Choisis un fichier MIDI.');
    }
    const name = file.name || '(sans nom)';
    if (file.size > MAX_IMPORT_BYTES) {
      if (label) label.textContent = name;
      return void status(win, 'Erreur MIDI: fichier trop volumineux.');
    }
    prepareForPieceChange(win, 'midi-import');
    call(win, '__tvSetMidiSource', 'import');
    forceClearGradeContext(win);
    if (label) label.textContent = name;
    win.currentMidiFileName = name;
    win.loadedMidiName = name;
    stopAllPlayback(win);
    call(win, 'stopMidiPreview');
    // A new file starts without the previous file's tile edits.
    dropSong(win, 'import');
    win.midiOriginalBuf = null;
    // The overlay goes up now and the file is read meanwhile; the work starts once the overlay has been painted.
    busy = true;
    const shown = busyShow(win, 'Loading MIDI…');
    const buf = await readBytes(file);
    busySet(win, 'Analyse du MIDI…');
    await shown;
    win.midiOriginalBuf = buf;
    finishImport(win, name, buf);
  } catch (err) {
    /* the status line tells the user */
    win.console?.error?.(err);
    status(win, `Erreur MIDI: ${err?.message ?? String(err)}`);
  } finally {
    if (busy) busyHide(win);
    win.__tvMidiImportInProgress = false;
    if (input) input.value = '';
  }
}

function finishImport(win, name, buf) {
  // The piece's identity now; its recents entry and stored bytes once the tiles are on screen.
  const captured = captureRecent(win, 'import', name, buf, null, '', '', { later: true });
  const id = captured && win.__tvLastCapturedMidiHash ? win.__tvLastCapturedMidiHash : pieceIdentity(buf);
  win.__tvCurrentImportedStableHash = id;
  const context = { source: 'import', importId: id, name };
  restoreShiftFor(win, context, { silent: true });
  restoreMixerFor(win, context, { silent: true });
  win.__tvViewerTrackPitch = 'concert';
  setSong(win, parseForSource(win, buf, 'import'), 'import');
  populateTracks(win);
  // The mixer window fills in a viewer track when it rebuilds; only a stored record's viewer track counts here.
  const chosen =
    applySavedTrackFor(win, context, {}) ||
    (win.__tvMidiMixerRestoredFromStorage === true && applySavedViewerTrack(win, {}));
  if (!chosen) chooseSplitLead(win);
  const us = win.midiData.tempoUs > 0 ? win.midiData.tempoUs : 500000;
  setAppTempoBpm(win, Math.round(60000000 / us));
  showSeek(win, 0, 0);
  status(win, 'MIDI chargé. Choisis une piste.');
  win.dispatchEvent(new win.Event('tv:midi-import-loaded'));
}

/** Parses a file for its source; an import may be split into lead, backing and drums. Throws on a malformed file. */
export function parseForSource(win, buf, source) {
  return maybeApplyMonoSplit(parseMidi(buf), source, win.__tvAutoSplitMonoImport === true);
}

/** After a split import: the viewer shows the split's lead track. */
export function chooseSplitLead(win) {
  const song = win.midiData;
  const sel = $(win, 'midiTrackSelect');
  if (!song?._tvAutoSplitApplied || !sel) return;
  sel.value = String(song._tvAutoSplitLeadIdx);
  sel.dispatchEvent(new win.Event('change', { bubbles: true }));
}

function reparseCurrentImport(win) {
  try {
    const buf = win.midiOriginalBuf;
    if (!buf || !buf.byteLength || String(win.__tvCurrentMidiSource ?? '').toLowerCase() !== 'import') return false;
    const sel = $(win, 'midiTrackSelect');
    const remembered = sel && sel.value !== '' ? sel.value : null;
    setSong(win, parseForSource(win, buf, 'import'), 'reparse');
    populateTracks(win);
    setAppTempoBpm(win, Math.round(60000000 / (win.midiData.tempoUs > 0 ? win.midiData.tempoUs : 500000)));
    if (win.midiData._tvAutoSplitApplied) chooseSplitLead(win);
    else if (remembered !== null && sel && [...sel.options].some((o) => o.value === remembered)) {
      sel.value = remembered;
      sel.dispatchEvent(new win.Event('change', { bubbles: true }));
    }
    updateHomeMidiImportUI(win);
    return true;
  } catch (error) {
    report('MIDI re-read', error);
    return false;
  }
}

function bindPicker(win) {
  const input = $(win, 'midiFile');
  const choose = $(win, 'midiChooseBtn');
  const watchTick = (tries) => {
    if (!win.__tvFilePickPending) return;
    if (input?.files?.length) {
      win.__tvFilePickPending = 0;
      if (!win.__tvMidiImportInProgress) loadMidiFromInput(win);
      return;
    }
    if (tries >= 80) win.__tvFilePickPending = 0;
    else win.setTimeout(() => watchTick(tries + 1), 50);
  };
  const onReturn = () => {
    if (win.__tvFilePickPending) watchTick(0);
  };
  win.__tvFilePickPending = 0;
  choose?.addEventListener('click', () => {
    if (playerLocked(win)) return void status(win, LOCK_TEXT);
    if (!input) return;
    input.value = '';
    win.__tvFilePickPending = { ts: Date.now(), tries: 0 };
    input.click();
  });
  input?.addEventListener('change', () => {
    win.__tvFilePickPending = 0;
    loadMidiFromInput(win);
  });
  $(win, 'midiLoadBtn')?.addEventListener('click', () => loadMidiFromInput(win));
  win.addEventListener('focus', onReturn);
  win.document.addEventListener('visibilitychange', () => {
    if (win.document.visibilityState !== 'hidden') onReturn();
  });
}

export function installImport(win) {
  win.__tvAutoSplitMonoImport = readSplitOption(win);
  Object.assign(win, {
    parseMidi,
    loadMidiFromInput: () => loadMidiFromInput(win),
    __tvGetAutoSplitMonoImport: () => win.__tvAutoSplitMonoImport === true,
    __tvSetAutoSplitMonoImport: (on) => setSplitOption(win, on),
    __tvParseMidiForSource: (buf, source) => parseForSource(win, buf, source),
    __tvMaybeApplyMonoSplit: (song, source) => maybeApplyMonoSplit(song, source, win.__tvAutoSplitMonoImport === true),
    __tvSplitOneMelodicTrackNotes: (track, ppq) => splitOneMelodicTrackNotes(track, ppq),
    __tvAfterMidiParseSelection: () => chooseSplitLead(win),
    __tvReparseCurrentImportedMidi: () => reparseCurrentImport(win),
  });
  bindPicker(win);
  byId(win, 'homeMidiAutoSplitMono')?.addEventListener('change', (e) => {
    setSplitOption(win, e.target.checked);
    if (!(win.midiData && reparseCurrentImport(win))) updateHomeMidiImportUI(win);
  });
}
