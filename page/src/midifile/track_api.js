// Window-level functions of the track list and the track-to-sequence conversion.
import {
  applyRangePolicy,
  clamp,
  computeDurationTicksFromNotes,
  detailedToTrackNotes,
  keptPlaybackSafeNotes,
  midiNoteToName,
  ppqOf,
  viewerSafeNotes,
} from './convert.js';
import {
  createTrackQueries,
  defaultTrackName,
  fillTrackSelect,
  normalizeMixerState,
  pickPreferredTrack,
} from './tracks.js';
import { noteNameToMidi } from '../sound/note_names.js';
import { attempt } from '../core/report.js';
import { giveTrackList } from '../core/midi_tracks.js';
import { refreshMixer } from '../sound/mixer_window.js';
import { normalizeNoteKey } from '../fingering/note_key.js';

const num = (v) => typeof v === 'number' && Number.isFinite(v);
const safe = (fn, fallback) => attempt('track list', fn, fallback);

function readOptions(win) {
  const val = (id, def) => win.document.getElementById(id)?.value ?? def;
  const n = (id, def) => {
    const v = Number(val(id, def));
    return Number.isFinite(v) ? v : def;
  };
  return {
    octShift: n('midiOctShift', 0),
    minOct: n('midiMinOct', 3),
    maxOct: n('midiMaxOct', 6),
    policy: val('midiRangePolicy', 'clamp'),
    tone: val('midiTone', 'sax'),
  };
}

function renderable(win, name) {
  const map = win.__tvFingering?.noteMap ?? win.noteMap ?? {};
  const key = normalizeNoteKey(String(name ?? '').trim());
  return Boolean(key) && Object.hasOwn(map, key);
}

function itemsFromEdit(win, idx, edit, map) {
  const items = edit.detailed;
  if (!items.some((d) => num(d?.rawMidi))) return items.filter((d) => renderable(win, d?.note));
  const mapped = items
    .map((d) => {
      if (!num(d?.rawMidi)) return d;
      const rawMidi = Math.round(d.rawMidi);
      const mappedMidi = map(rawMidi);
      return { ...d, rawMidi, mappedMidi, note: midiNoteToName(mappedMidi) };
    })
    .filter((d) => renderable(win, d?.note));
  if (edit.source === 'import-clean') edit.detailed = mapped;
  return mapped;
}

/** The name and mapped number of each raw pitch, worked out once per pitch and build (the options are read once). */
function pitchNames(win, map) {
  const opts = readOptions(win);
  const known = new Map();
  return (rawMidi) => {
    let entry = known.get(rawMidi);
    if (!entry) {
      const mappedMidi = map(rawMidi, opts);
      const note = midiNoteToName(mappedMidi);
      entry = { mappedMidi, note, shown: renderable(win, note) };
      known.set(rawMidi, entry);
    }
    return entry;
  };
}

function buildSequenceFromTrack(win, idx, map) {
  const song = win.midiData;
  const track = song?.tracks?.[idx];
  if (!track) return { text: [], detailed: [] };
  const edit = win.midiEditsByTrack instanceof Map ? win.midiEditsByTrack.get(Number(idx)) : null;
  if (Array.isArray(edit?.detailed)) {
    const detailed = itemsFromEdit(win, idx, edit, map);
    return { text: detailed.map((d) => d.note), detailed };
  }
  const reduced = viewerSafeNotes(track.notes, ppqOf(song));
  const source = reduced.length ? reduced : (track.notes ?? []);
  const named = pitchNames(win, map);
  const text = [];
  const detailed = [];
  for (const n of source) {
    if (!num(n?.note)) continue;
    const rawMidi = Math.round(n.note);
    const { mappedMidi, note, shown } = named(rawMidi);
    if (!shown) continue;
    text.push(note);
    detailed.push({
      note,
      rawMidi,
      mappedMidi,
      durTicks: n.dur ?? 0,
      startTicks: n.t ?? 0,
      vib: n.vib ? { ...n.vib } : null,
    });
  }
  return { text, detailed };
}

const queries = new WeakMap();

/** The track queries of the window, made once. */
function queriesOf(win) {
  let q = queries.get(win);
  if (!q) queries.set(win, (q = createTrackQueries(win)));
  return q;
}

const mapOf =
  (win) =>
  (n, opts = readOptions(win)) =>
    applyRangePolicy(n, opts);

export const trackDisplayName = (win, idx, track, m) =>
  safe(() => queriesOf(win).displayName(idx, track, m), `Track ${Number(idx) + 1}`);
export const isTrackRemoved = (win, idx, m) => safe(() => queriesOf(win).isRemoved(idx, m), false);
export const trackHasPlayableNotes = (win, idx, m) => safe(() => queriesOf(win).hasPlayable(idx, m), false);

/** The track the player offers first (drum and removed tracks last), or -1. */
export const preferredTrackOf = (win, song, prefer) =>
  safe(() => pickPreferredTrack(song, prefer, (i) => queriesOf(win).isRemoved(i)), -1);

/** Timed sequence items back to the notes of a track, in the song's ticks. */
export const trackNotesOf = (win, items) =>
  safe(
    () => detailedToTrackNotes(items, { ppq: ppqOf(win.midiData), nameToMidi: noteNameToMidi, map: mapOf(win) }),
    [],
  );

/** Fills the track list from the loaded song and refreshes the mixer. */
export function populateTracks(win) {
  safe(() => fillTrackSelect(win, queriesOf(win)));
  safe(() => refreshMixer(win));
}

export function installTrackApi(win) {
  const q = queriesOf(win);
  const getMidiOptions = () => readOptions(win);
  const map = mapOf(win);
  const pickPreferred = (song, prefer) => preferredTrackOf(win, song, prefer);
  const steps = {
    displayName: (idx, track, m) => trackDisplayName(win, idx, track, m),
    visible: (m) => safe(() => q.visible(m), []),
    nextVisible: (p, m) => safe(() => q.nextVisible(p, m), -1),
    buildSequence: (idx) => safe(() => buildSequenceFromTrack(win, idx, map), { text: [], detailed: [] }),
    playbackNotes: (idx) =>
      safe(() => keptPlaybackSafeNotes(win.midiData?.tracks?.[idx]?.notes, ppqOf(win.midiData)), []),
    trackNotes: (items) => trackNotesOf(win, items),
    options: getMidiOptions,
    populate: () => populateTracks(win),
  };
  giveTrackList(win, steps);
  Object.assign(win, {
    clamp,
    getMidiOptions,
    applyRangePolicy: (n) => map(n),
    midiNoteToName,
    computeDurationTicksFromNotes,
    __tvNormalizeMidiMixerState: (m) => normalizeMixerState(m ?? win.__midiMixerState, win.midiData),
    __qbPickPreferredMidiTrackForPlayer: pickPreferred,
    __tvGetMidiTrackDefaultName: (track, idx) => defaultTrackName(track, idx),
    __tvGetMidiTrackDisplayName: steps.displayName,
    __tvIsMidiTrackRemoved: (idx, m) => isTrackRemoved(win, idx, m),
    __tvMidiTrackHasPlayableNotes: (idx, m) => trackHasPlayableNotes(win, idx, m),
    __tvGetVisibleMidiTrackIndexes: steps.visible,
    __tvResolveNextVisibleMidiTrackIndex: steps.nextVisible,
    buildSequenceFromTrack: steps.buildSequence,
    __tvBuildViewerSafeTrackNotes: (idx) =>
      safe(() => viewerSafeNotes(win.midiData?.tracks?.[idx]?.notes, ppqOf(win.midiData)), []),
    __tvBuildPlaybackSafeTrackNotes: steps.playbackNotes,
    detailedToTrackNotes: steps.trackNotes,
    populateMidiTracks: steps.populate,
  });
  return q;
}
