// Loading a library scale into the player: like an imported piece, marked as a scale, recorded in the recents with
// its library path, shown as tiles and played after the player's count-down (or started here without it).
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { captureRecent } from '../core/recents_capture.js';
import { call, has } from '../core/surface.js';
import { afterPaint, delay } from '../core/startup.js';
import { dropSong, setSong } from '../core/piece.js';
import { parseMidi } from '../midifile/smf_read.js';
import { activeScaleMap, scaleLibrary } from './library.js';
import { afterLoaded, onLoadStart } from './practice_dialog.js';
import { setStatus } from '../core/status.js';
import { transportPlaying } from '../core/transport.js';
import { forceLearnMode, stopAllPlayback } from '../views/navigation.js';
import { populateTracks } from '../midifile/track_api.js';
import {
  applySavedTrackFor,
  applySavedViewerTrack,
  prepareForPieceChange,
  restoreMixerFor,
  restoreShiftFor,
} from '../midifile/memory_api.js';
import { applyDockPreset } from '../frame/dock_presets.js';
import { busyHide, busyShow } from '../core/busy.js';
import { forceClearGradeContext } from '../live/grade_page.js';

const AUTOPLAY_TRIES_MS = [70, 170, 320, 520];
const status = (win, text) => setStatus(win, text);
const step = (label, fn) => attempt(`scale load: ${label}`, fn);

/** Strict base64, else the lenient reading: data-URL prefix dropped, URL alphabet, padding added; else no bytes. */
export function decodeScaleB64(text) {
  const strict = (t) => Uint8Array.from(globalThis.atob(t), (c) => c.charCodeAt(0));
  try {
    return strict(String(text));
  } catch {
    // not strict base64: the lenient reading below
    try {
      let t = String(text);
      t = t
        .slice(t.lastIndexOf(',') + 1)
        .replace(/\s+/g, '')
        .replace(/-/g, '+')
        .replace(/_/g, '/');
      if (t.length % 4 === 1) return new Uint8Array(0);
      return strict(t + '='.repeat((4 - (t.length % 4)) % 4));
    } catch {
      // no base64 at all: no bytes
      return new Uint8Array(0);
    }
  }
}

const hasNotes = (t) => Array.isArray(t?.notes) && t.notes.length > 0;

function pickTrack(song) {
  const tracks = song?.tracks ?? [];
  const melodic = tracks.findIndex((t) => hasNotes(t) && !t.isDrums);
  if (melodic >= 0) return melodic;
  const any = tracks.findIndex(hasNotes);
  return any >= 0 ? any : 0;
}

function startPlaybackWithoutCountdown(win) {
  for (const ms of AUTOPLAY_TRIES_MS) {
    win.setTimeout(
      () =>
        step('autoplay', () => {
          if (transportPlaying(win)) return;
          const n = Number(byId(win, 'midiTrackSelect')?.value);
          const idx = byId(win, 'midiTrackSelect')?.value !== '' && Number.isFinite(n) ? n : pickTrack(win.midiData);
          if (has(win, 'previewTrack')) call(win, 'previewTrack', idx);
          else byId(win, 'midiPreviewBtn')?.click();
        }),
      ms,
    );
  }
}

function afterTwoFrames(win, fn) {
  if (typeof win.requestAnimationFrame !== 'function') return void win.setTimeout(fn, 40);
  win.requestAnimationFrame(() => win.requestAnimationFrame(fn));
}

/** The load pipeline: player reset, parse, recents capture, memory restores, track, tiles, practice hooks. */
export async function loadScalesMidiAndShowSequence(win, fileName, bytes, { autoplay = false, relPath = '' } = {}) {
  const context = {
    source: 'scale',
    name: fileName,
    scalePath: relPath || win.__tvLastLoadedScalePath,
    scaleName: fileName,
  };
  step('piece change', () => prepareForPieceChange(win, 'scales-load'));
  applyDockPreset(win, 'scales');
  stopAllPlayback(win);
  call(win, 'stopMidiPreview');
  forceLearnMode(win);
  if (has(win, '__tvSetMidiSource')) call(win, '__tvSetMidiSource', 'scale');
  else win.__tvCurrentMidiSource = 'scale';
  Object.assign(win, {
    __tvCurrentImportedStableHash: '',
    __tvLastCapturedMidiHash: '',
    __tvCurrentRecentTrackIdx: '',
  });
  onLoadStart(win);
  win.__tvLastLoadedScaleName = fileName;
  await (busyShow(win, 'Loading MIDI…') ?? afterPaint(win));
  try {
    win.midiOriginalBuf = bytes.slice().buffer;
    win.__tvViewerTrackPitch = 'written';
    dropSong(win, 'scales-load');
    setSong(win, parseMidi(bytes.slice().buffer), 'scales-load');
    captureRecent(win, 'scale', fileName || '(Scale)', bytes, null, '', relPath);
    const label = byId(win, 'midiLoadBtn');
    if (label) label.textContent = fileName || '(MIDI)';
    restoreShiftFor(win, context, { silent: true });
    restoreMixerFor(win, context, { silent: true });
    populateTracks(win);
    const sel = byId(win, 'midiTrackSelect');
    if (sel && applySavedTrackFor(win, context) !== true && applySavedViewerTrack(win) !== true) {
      sel.value = String(pickTrack(win.midiData));
      sel.dispatchEvent(new win.Event('change', { bubbles: true }));
    }
    await delay(win, 0);
    byId(win, 'midiValidateBtn')?.click();
    afterTwoFrames(win, () => afterLoaded(win));
    if (autoplay && !byId(win, 'tvLaunchCountdown')) startPlaybackWithoutCountdown(win);
  } finally {
    busyHide(win);
  }
}

/** Loads the scale at `path` of the active map; every outcome ends on the status line. Never rejects. */
export async function loadScaleByRelPath(win, path, options = {}) {
  attempt('piece grade', () => forceClearGradeContext(win));
  win.__tvCurrentImportedStableHash = '';
  win.__tvCurrentRecentTrackIdx = '';
  try {
    await scaleLibrary(win);
    const b64 = activeScaleMap(win)[path];
    if (typeof b64 !== 'string') return void status(win, 'MIDI not found.');
    const fileName = String(path).split('/').pop();
    win.__tvLastLoadedScalePath = String(path);
    win.__tvLastLoadedScaleName = fileName;
    await loadScalesMidiAndShowSequence(win, fileName, decodeScaleB64(b64), {
      autoplay: Boolean(options?.autoplay),
      relPath: String(path),
    });
  } catch (error) {
    status(win, `Error: ${error?.message ?? String(error)}`);
  }
}
