// The loaded song's track list, its conversions and the per-piece memory belong to the MIDI file area, which imports
// the player and the mixer; those ask for them here. The MIDI file area hands its steps over per window when it is
// installed: until then each question answers undefined (a throw is reported once under the window name of the step).
import { handover } from './handover.js';

const tracks = handover();
const memory = handover();

/**
 * Hands over the window's track steps: `{ displayName(idx, track), visible(), nextVisible(from),
 * buildSequence(idx), playbackNotes(idx), trackNotes(items), options(), populate() }`.
 */
export const giveTrackList = tracks.give;

/** Hands over the window's per-piece memory steps: `{ rememberMixer(reason), rememberTrackSelection(reason) }`. */
export const giveTrackMemory = memory.give;

/** The name the track list shows for track `idx`. */
export const trackDisplayName = (win, idx, track) =>
  tracks.run(win, '__tvGetMidiTrackDisplayName', 'displayName', idx, track);

/** The indexes of the tracks still listed (not removed). */
export const visibleTrackIndexes = (win) => tracks.run(win, '__tvGetVisibleMidiTrackIndexes', 'visible');

/** The listed track nearest after `from` (then before it), -1 when none. */
export const nextVisibleTrackIndex = (win, from) =>
  tracks.run(win, '__tvResolveNextVisibleMidiTrackIndex', 'nextVisible', from);

/** The notes of track `idx` as tiles: `{ text, detailed }`. */
export const buildSequenceFromTrack = (win, idx) => tracks.run(win, 'buildSequenceFromTrack', 'buildSequence', idx);

/** The notes of track `idx` made safe to play (no overlaps on one key). */
export const playbackSafeTrackNotes = (win, idx) =>
  tracks.run(win, '__tvBuildPlaybackSafeTrackNotes', 'playbackNotes', idx);

/** Timed tiles back into track notes. */
export const detailedToTrackNotes = (win, items) => tracks.run(win, 'detailedToTrackNotes', 'trackNotes', items);

/** The MIDI options of the player (tone, range policy…). */
export const getMidiOptions = (win) => tracks.run(win, 'getMidiOptions', 'options');

/** Fills the track list from the loaded song and refreshes the mixer. */
export const populateMidiTracks = (win) => tracks.run(win, 'populateMidiTracks', 'populate');

/** Remembers the mixer of the loaded piece (`reason` says what changed). */
export const rememberMixerState = (win, reason) =>
  memory.run(win, '__tvRememberCurrentMidiMixerState', 'rememberMixer', reason);

/** Remembers the track chosen for the loaded piece. */
export const rememberTrackSelection = (win, reason) =>
  memory.run(win, '__tvRememberCurrentMidiTrackSelection', 'rememberTrackSelection', reason);
