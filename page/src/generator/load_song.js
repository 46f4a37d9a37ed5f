// Loading a generated song into the player as the current piece: parsed by the page's MIDI reader, the lead's
// vibrato put back, the file's tempo, the viewed track, a default sax-first mix, then the note sequence built.
import { byId } from '../core/dom.js';
import { attempt, report } from '../core/report.js';
import { captureRecent } from '../core/recents_capture.js';
import { setSong } from '../core/piece.js';
import { call, has } from '../core/surface.js';
import { pieceIdentity } from '../core/file_identity.js';
import { parseMidi } from '../midifile/smf_read.js';
import { __mmApplySaxFirstMixRules, __mmRoleFromName } from './mix.js';
import { lastAiLeadNotes } from './last_lead.js';
import { showSeek } from '../playback/seek.js';
import { applyLiveMix } from '../playback/scheduler.js';
import { setStatus } from '../core/status.js';
import { setAppTempoBpm } from '../playback/player_state.js';
import { populateTracks, preferredTrackOf } from '../midifile/track_api.js';
import {
  applySavedViewerTrack,
  prepareForPieceChange,
  restoreMixerFor,
  restoreShiftFor,
} from '../midifile/memory_api.js';
import { refreshMixer } from '../sound/mixer_window.js';
import { busyHide, busySet, busyShow, busyYieldPaint } from '../core/busy.js';

export const LOAD_TEXT = {
  locked: 'Arrête la lecture avant de générer/charger un MIDI.',
  building: 'Génération du MIDI…',
  parsing: 'Analyse du MIDI…',
  done: 'MIDI généré. Choisis une piste.',
  error: 'Erreur MIDI: ',
};
const DEFAULT_VOLUME = { drums: 0.65, bass: 0.9, chords: 0.5, piano: 0.55, lead: 0.9, other: 0.7 };
const VIBRATO_DEFAULTS = { tailMs: 180, rateHz: 5.5, depthCents: 18 };
export const VALIDATE_DELAY_MS = 60;

/** True while the player holds an audio context that is not closed (a song plays or is paused). */
export function isPlayingLocked(win) {
  try {
    const ctx = win.midiPreviewState?.ctx;
    return Boolean(ctx) && ctx.state !== 'closed';
  } catch {
    /* a player record that cannot be read holds no song */
    return false;
  }
}

/** The piece's source: "ai", "import" or "scale" from the hint, else from the file name. */
export function sourceOf(hint, filename) {
  const h = String(hint ?? '')
    .trim()
    .toLowerCase();
  if (h === 'ai' || h === 'import' || h === 'scale') return h;
  const name = String(filename ?? '');
  return name.startsWith('AI_') || name.toLowerCase().includes('ai_') ? 'ai' : 'import';
}

const channelOf = (track) => (typeof track?.channel === 'number' ? track.channel : track?.notes?.[0]?.ch);

/** The track that carries the lead: the first with notes on channel 2, else the first with notes off channel 9. */
export function leadTrackOf(song) {
  const withNotes = (song?.tracks ?? []).filter((t) => t?.notes?.length);
  return withNotes.find((t) => channelOf(t) === 2) ?? withNotes.find((t) => channelOf(t) !== 9) ?? null;
}

/** Gives the lead notes of `song` the vibrato of the snapshot notes with the same start, length and pitch. */
export function restoreVibrato(song, snapshot) {
  const lead = leadTrackOf(song);
  if (!lead || !Array.isArray(snapshot)) return 0;
  const byKey = new Map();
  for (const n of snapshot) if (n?.vib?.on) byKey.set(`${n.t}|${n.dur}|${n.note}`, n.vib);
  let count = 0;
  for (const note of lead.notes) {
    const vib = byKey.get(`${note.t}|${note.dur}|${note.note}`);
    if (!vib) continue;
    const value = (name) => Number(vib[name]) || VIBRATO_DEFAULTS[name];
    note.vib = { on: true, tailMs: value('tailMs'), rateHz: value('rateHz'), depthCents: value('depthCents') };
    count += 1;
  }
  return count;
}

/** The default mixer role of a track: its name's role, channel 9 always drums. */
export function defaultRole(track) {
  return channelOf(track) === 9 ? 'drums' : __mmRoleFromName(track?.name);
}

function applyDefaultMix(win, song) {
  if (!win.__midiMixerState || typeof win.__midiMixerState !== 'object') {
    win.__midiMixerState = { viewerTrack: null, tracks: {} };
  }
  const state = win.__midiMixerState;
  if (!state.tracks || typeof state.tracks !== 'object') state.tracks = {};
  song.tracks.forEach((track, i) => {
    const role = defaultRole(track);
    const entry = state.tracks[i] ?? (state.tracks[i] = { mute: false, vol: 0.7 });
    entry.vol = Math.min(1, Math.max(0, __mmApplySaxFirstMixRules(role, DEFAULT_VOLUME[role])));
    entry.mute = false;
  });
  applyLiveMix(win);
  refreshMixer(win);
}

function chooseViewedTrack(win) {
  const sel = byId(win, 'midiTrackSelect');
  if (!sel || !sel.options.length) return;
  if (applySavedViewerTrack(win, {}) === true) return;
  const picked = preferredTrackOf(win, win.midiData, 'auto');
  if (!Number.isInteger(picked) || picked < 0) return;
  sel.value = String(picked);
  sel.dispatchEvent(new win.Event('change', { bubbles: true }));
}

async function readBlob(blob) {
  if (typeof blob?.arrayBuffer === 'function') return blob.arrayBuffer();
  return new Response(blob).arrayBuffer();
}

function setSource(win, source) {
  if (has(win, '__tvSetMidiSource')) call(win, '__tvSetMidiSource', source);
  else win.__tvCurrentMidiSource = source;
}

/** Steps of a load from the blob on; throws what reading or parsing threw. */
async function intoPlayer(win, blob, filename, source) {
  const generated = source === 'ai';
  await busyShow(win, LOAD_TEXT.building);
  const buf = await readBlob(blob);
  busySet(win, LOAD_TEXT.parsing);
  await busyYieldPaint(win);
  win.midiOriginalBuf = buf;
  const captured = captureRecent(win, source, filename, buf, null, '');
  const id = captured && win.__tvLastCapturedMidiHash ? win.__tvLastCapturedMidiHash : pieceIdentity(buf);
  win.__tvCurrentImportedStableHash = id;
  const context = { source, importId: id, name: filename };
  restoreShiftFor(win, context, { silent: true });
  restoreMixerFor(win, context, { silent: true });
  const mixStored = win.__tvMidiMixerRestoredFromStorage === true;
  win.__tvViewerTrackPitch = 'concert';
  setSong(win, parseMidi(buf), 'loadMidiFromBlob');
  if (generated) attempt('generated song: vibrato', () => restoreVibrato(win.midiData, lastAiLeadNotes()));
  populateTracks(win);
  if (win.midiData.tempoUs > 0) setAppTempoBpm(win, Math.round(60000000 / win.midiData.tempoUs));
  setSource(win, source);
  const label = byId(win, 'midiLoadBtn');
  if (label) label.textContent = filename || '(sans nom)';
  win.currentMidiFileName = filename || '(sans nom)';
  const input = byId(win, 'midiFile');
  if (input) input.value = '';
  showSeek(win, 0, 0);
  setStatus(win, LOAD_TEXT.done);
  call(win, 'updateViewerHeader');
  attempt('generated song: viewed track', () => chooseViewedTrack(win));
  if (generated && !mixStored && win.midiData.tracks?.length) {
    attempt('generated song: default mix', () => applyDefaultMix(win, win.midiData));
  }
  win.setTimeout(() => {
    byId(win, 'midiValidateBtn')?.click();
    win.setTimeout(() => byId(win, 'applySequence')?.click(), VALIDATE_DELAY_MS);
  }, VALIDATE_DELAY_MS);
}

/**
 * Puts a MIDI file blob into the player as the current piece: { ok, message, bytes }. Not ok when refused (a song
 * plays or is paused) or when reading or parsing failed; `message` is then the status line's text.
 */
export async function loadSongBlob(win, blob, filename, sourceHint) {
  if (isPlayingLocked(win)) {
    setStatus(win, LOAD_TEXT.locked);
    return { ok: false, message: LOAD_TEXT.locked, bytes: null };
  }
  call(win, 'stopMidiPreview');
  prepareForPieceChange(win, 'loadMidiFromBlob');
  const source = sourceOf(sourceHint, filename);
  setSource(win, source);
  try {
    await intoPlayer(win, blob, String(filename ?? ''), source);
    return { ok: true, message: LOAD_TEXT.done, bytes: win.midiOriginalBuf };
  } catch (error) {
    report('loading a generated song', error);
    const message = `${LOAD_TEXT.error}${error?.message ?? String(error)}`;
    setStatus(win, message);
    return { ok: false, message, bytes: null };
  } finally {
    busyHide(win);
  }
}

/** As loadSongBlob, answering only whether the piece was loaded. */
export const loadMidiFromBlob = async (win, blob, filename, sourceHint) =>
  (await loadSongBlob(win, blob, filename, sourceHint)).ok;
