// The one loader of stored pieces (recents and favourites): the bytes from the byte cache, the piece into the
// player as an import does it, the remembered track, the note sequence, and the piece back at the front of the
// recents. One load at a time; a request during a load waits as the single pending one (a newer one replaces it).
import { byId } from '../core/dom.js';
import { attempt, report } from '../core/report.js';
import { call } from '../core/surface.js';
import { afterPaint, delay } from '../core/startup.js';
import { dropSong, setSong } from '../core/piece.js';
import { b64ToArrayBufferSafe } from '../boot/base64.js';
import { chooseSplitLead, parseForSource } from '../midifile/import.js';
import { activeScaleMap, scaleLibrary } from '../scales/library.js';
import { diskGetBuf, hostPresent, idbGetBuf } from './byte_cache.js';
import { cleanName, normaliseSource, pushRecent, readRecents, saveRecents } from './recents_list.js';
import { hashBuf, setCurrentPiece, storeState } from './recents_store.js';
import { resolveRecentScaleRelPath, resolveTrackIdx } from './track_pick.js';
import { showSeek } from '../playback/seek.js';
import { setStatus } from '../core/status.js';
import { stopAllPlayback } from '../views/navigation.js';
import { setAppTempoBpm } from '../playback/player_state.js';
import { populateTracks, preferredTrackOf } from '../midifile/track_api.js';
import {
  applySavedTrackFor,
  applySavedViewerTrack,
  prepareForPieceChange,
  restoreMixerFor,
  restoreShiftFor,
} from '../midifile/memory_api.js';
import { refreshMixer } from '../sound/mixer_window.js';
import { busyHide, busyShow } from '../core/busy.js';
import { forceClearGradeContext } from '../live/grade_page.js';

export const STATUS = {
  pending: 'Chargement MIDI récent…',
  invalid: 'Recent MIDI invalide (re-import requis). ',
  error: 'Erreur Recent MIDI: ',
  done: 'MIDI chargé.',
};
const FINISH_MS = 80;
const loaders = new WeakMap();
const status = (win, text) => setStatus(win, text);
const str = (v) => (v === undefined || v === null ? '' : String(v));

function loaderState(win) {
  if (!loaders.has(win)) loaders.set(win, { running: false, pending: null });
  return loaders.get(win);
}

/** The window strings of the loaded piece: a scale carries its path and name, any other piece its identity. */
function setMarkers(
  win,
  entry,
  id,
  scale,
  { scalePath = win.__tvLastLoadedScalePath, scaleName = win.__tvLastLoadedScaleName } = {},
) {
  win.__tvCurrentImportedStableHash = scale ? '' : id;
  win.__tvLastCapturedMidiHash = scale ? '' : id;
  win.__tvCurrentRecentTrackIdx = scale || typeof entry.trackIdx !== 'number' ? '' : String(entry.trackIdx);
  win.__tvLastLoadedScalePath = scale ? scalePath : '';
  win.__tvLastLoadedScaleName = scale ? scaleName : '';
}

// The window strings that name the loaded piece for its per-piece memory.
const identityOf = (win) => ({
  hash: win.__tvCurrentImportedStableHash,
  captured: win.__tvLastCapturedMidiHash,
  scalePath: win.__tvLastLoadedScalePath,
  scaleName: win.__tvLastLoadedScaleName,
});

function setIdentity(win, id) {
  win.__tvCurrentImportedStableHash = id.hash;
  win.__tvLastCapturedMidiHash = id.captured;
  win.__tvLastLoadedScalePath = id.scalePath;
  win.__tvLastLoadedScaleName = id.scaleName;
}

/**
 * The outgoing piece's track, octave shift and mix are remembered under its own identity: the strings already name
 * the incoming piece, which would take the outgoing piece's choices as its own (its track, its mix) and lose them.
 */
function leavePiece(win, outgoing) {
  const incoming = identityOf(win);
  setIdentity(win, outgoing);
  try {
    prepareForPieceChange(win, 'loadRecent');
  } finally {
    setIdentity(win, incoming);
  }
}

async function readBytes(win, entry) {
  let bytes = null;
  const key = str(entry.idbKey).trim();
  if (key) bytes = hostPresent(win) ? await diskGetBuf(win, key) : await idbGetBuf(win, key);
  if ((!bytes || !bytes.byteLength) && str(entry.b64)) bytes = b64ToArrayBufferSafe(entry.b64);
  return bytes && bytes.byteLength ? bytes : null;
}

function pieceContext(win, entry, name) {
  return {
    source: entry.source || 'import',
    importId: win.__tvCurrentImportedStableHash || win.__tvLastCapturedMidiHash || entry.hash || entry.idbKey,
    name,
    scalePath: entry.relPath || win.__tvLastLoadedScalePath,
    scaleName: name || win.__tvLastLoadedScaleName,
  };
}

function selectTrack(win, sel, idx) {
  sel.value = String(idx);
  sel.dispatchEvent(new win.Event('change', { bubbles: true }));
}

function chooseTrack(win, entry, context) {
  const sel = byId(win, 'midiTrackSelect');
  if (!sel) return;
  if (applySavedTrackFor(win, context) === true) return;
  if (applySavedViewerTrack(win) === true) return;
  const preferred = (song) => preferredTrackOf(win, song, 'auto');
  const idx = entry.source === 'ai' ? preferred(win.midiData) : resolveTrackIdx(win.midiData, entry, preferred);
  if (Number.isInteger(idx) && idx >= 0) selectTrack(win, sel, idx);
}

const sequenceText = (win) => str(byId(win, 'noteSequence')?.value).trim();

/** Validates the selected track; when that shows nothing, the next track that does, written into the entry. */
async function validateWithFallback(win, id) {
  const sel = byId(win, 'midiTrackSelect');
  await delay(win, 0);
  byId(win, 'midiValidateBtn')?.click();
  await delay(win, 0);
  if (sequenceText(win) || !sel) return;
  const chosen = sel.value;
  for (const opt of [...sel.options]) {
    if (opt.value === '' || !Number.isInteger(Number(opt.value)) || opt.value === chosen) continue;
    selectTrack(win, sel, opt.value);
    await delay(win, 0);
    byId(win, 'midiValidateBtn')?.click();
    await delay(win, 0);
    if (!sequenceText(win)) continue;
    const list = readRecents(win);
    const at = list.findIndex((e) => e.hash === id);
    if (at >= 0) {
      list[at] = { ...list[at], trackIdx: Number(opt.value), trackName: str(opt.textContent) };
      saveRecents(win, list);
    }
    return;
  }
}

function resolveScale(win, entry, id) {
  const path = resolveRecentScaleRelPath(entry, activeScaleMap(win));
  const name = cleanName(entry.name) || '(Scale)';
  win.__tvLastLoadedScalePath = path;
  win.__tvLastLoadedScaleName = name;
  if (!path) return;
  entry.relPath = path;
  const list = readRecents(win);
  const at = list.findIndex((e) => e.hash === id);
  if (at >= 0 && list[at].relPath !== path) {
    list[at] = { ...list[at], relPath: path };
    saveRecents(win, list);
  }
}

async function intoPlayer(win, entry, bytes, id, outgoing) {
  const name = cleanName(entry.name);
  leavePiece(win, outgoing);
  call(win, '__tvSetMidiSource', entry.source || 'import');
  stopAllPlayback(win);
  call(win, 'stopMidiPreview');
  dropSong(win, 'loadRecent');
  win.midiOriginalBuf = null;
  const shown = name || '(sans nom)';
  const label = byId(win, 'midiLoadBtn');
  if (label) label.textContent = shown;
  win.currentMidiFileName = shown;
  win.loadedMidiName = shown;
  const file = byId(win, 'midiFile');
  if (file) file.value = '';
  restoreShiftFor(win, pieceContext(win, entry, name), { silent: true });
  restoreMixerFor(win, pieceContext(win, entry, name), { silent: true });
  win.midiOriginalBuf = bytes;
  win.__tvViewerTrackPitch = 'concert';
  setSong(win, parseForSource(win, bytes, entry.source || 'import'), 'loadRecent');
  populateTracks(win);
  const hasStored = str(entry.trackName).trim() !== '' || typeof entry.trackIdx === 'number';
  if (win.midiData._tvAutoSplitApplied && !hasStored) chooseSplitLead(win);
  if (win.midiData.tempoUs > 0) setAppTempoBpm(win, Math.round(60000000 / win.midiData.tempoUs));
  chooseTrack(win, entry, pieceContext(win, entry, name));
  await validateWithFallback(win, id);
  showSeek(win, 0, 0);
  call(win, 'updateViewerHeader');
  refreshMixer(win);
}

function recordAtFront(win, entry, id, bytes) {
  const sel = byId(win, 'midiTrackSelect');
  const value = str(sel?.value);
  storeState(win).lastTrack = value;
  const opt = sel?.selectedOptions?.[0];
  pushRecent(win, {
    name: cleanName(entry.name) || cleanName(win.currentMidiFileName) || 'MIDI',
    b64: entry.b64,
    idbKey: entry.idbKey,
    source: entry.source || 'import',
    hash: id,
    len: bytes.byteLength,
    trackIdx: value === '' ? null : Number(value),
    trackName: value === '' ? '' : str(opt?.textContent),
    relPath: str(entry.relPath || win.__tvLastLoadedScalePath).trim(),
  });
}

/** Steps of one load from the bytes on; false when there were no bytes. Throws what the player threw. */
async function loadBytesIntoPlayer(win, entry, firstId, scale, outgoing) {
  await (busyShow(win, 'Loading MIDI…') ?? afterPaint(win));
  const bytes = await readBytes(win, entry);
  if (!bytes) return false;
  const id = firstId || hashBuf(bytes);
  setCurrentPiece(win, id);
  if (scale) {
    await scaleLibrary(win);
    resolveScale(win, entry, id);
  } else setMarkers(win, entry, id, false);
  await intoPlayer(win, entry, bytes, id, outgoing);
  setMarkers(win, entry, id, scale);
  recordAtFront(win, entry, id, bytes);
  return true;
}

async function runLoad(win, raw) {
  const st = loaderState(win);
  const entry = { ...raw, source: raw.source ? normaliseSource(raw.source) : 'import' };
  const scale = entry.source === 'scale';
  attempt('piece grade', () => forceClearGradeContext(win));
  const firstId = str(entry.hash || entry.idbKey).trim();
  const outgoing = identityOf(win);
  setMarkers(win, entry, firstId, scale);
  st.running = true;
  win.__tvMidiImportInProgress = true;
  try {
    status(win, (await loadBytesIntoPlayer(win, entry, firstId, scale, outgoing)) ? STATUS.done : STATUS.invalid);
  } catch (error) {
    report('loading a recent piece', error);
    status(win, `${STATUS.error}${error?.message || String(error)}`);
  } finally {
    busyHide(win);
    win.__tvMidiImportInProgress = false;
  }
  await delay(win, FINISH_MS);
  const next = st.pending;
  st.pending = null;
  st.running = false;
  if (next) await loadRecentUnified(win, next);
}

/** Opens a stored piece; while a load runs the request becomes the pending one. Never rejects. */
export async function loadRecentUnified(win, entry) {
  const st = loaderState(win);
  if (!entry || typeof entry !== 'object') return;
  if (st.running) {
    st.pending = { ...entry };
    status(win, STATUS.pending);
    return;
  }
  await runLoad(win, entry);
}
