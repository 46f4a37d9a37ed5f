// Dropping the loaded MIDI file when the sequence view becomes a sequence of its own: on an empty note text with
// "Show sequence", and when the shown notes are typed ones that no track of the file gave (after a Clear, the file
// is kept for its next validation, but notes typed then are not the file's): the player must then play the tiles.
import { byId } from '../core/dom.js';
import { dropSong } from '../core/piece.js';
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import { tr } from '../i18n/current.js';
import { showSeek } from '../core/seek_bar.js';
import { populateTracks } from '../midifile/track_api.js';
import { updateLoopUI } from '../core/practice_steps.js';

const NO_FILE = 'Aucun fichier MIDI';

// The timing a track of the file gave the shown notes (validation, the mixer's viewer track); a Clear forgets it.
const hasTrackTiming = (list) =>
  Array.isArray(list) &&
  list.length > 0 &&
  Boolean(list[0]) &&
  typeof list[0] === 'object' &&
  ('durTicks' in list[0] || 'startTicks' in list[0]);

function viewerTrack(win) {
  const sel = byId(win, 'midiTrackSelect');
  const picked = sel && sel.value !== '' ? Number(sel.value) : NaN;
  return Number.isFinite(picked) ? picked : win.lastTrackIdx;
}

/** Whether a real file is loaded while `notes` (the shown keys) come from none of its tracks. */
export function typedOverLoadedSong(win, notes) {
  const song = win.midiData;
  if (!song || song._virtual || !notes.length) return false;
  if (hasTrackTiming(win.midiSeqDetailed)) return false;
  const edits = win.midiEditsByTrack;
  return !(edits instanceof Map && edits.has(viewerTrack(win)));
}

/** Stops playback and forgets the loaded file with everything of it the player and the viewer still hold. */
export function dropLoadedSong(win) {
  call(win, 'stopMidiPreview');
  attempt('drop song: pause flags', () =>
    Object.assign(win.midiPreviewState, { isPaused: false, seekChangedWhilePaused: false }),
  );
  attempt('drop song: loop', () => {
    if (win.loopState) {
      Object.assign(win.loopState, { enabled: false, start: 0, end: 0, hasStart: false, hasEnd: false, lastJumpAt: 0 });
    }
  });
  updateLoopUI(win);
  Object.assign(win, { __tvSeqDeletedBaseIdxByTrack: new Map(), __tvSeqLastEdit: null, midiOriginalBuf: null });
  dropSong(win, 'drop-song', { lastTrackIdx: null });
  populateTracks(win);
  showSeek(win, 0, 0);
  call(win, 'updateViewerHeader');
  const label = byId(win, 'midiLoadBtn');
  if (label) label.textContent = tr(win, 'midi_none_file') || NO_FILE;
  const input = byId(win, 'midiFile');
  if (input) {
    attempt('drop song: file input', () => {
      input.value = '';
    });
  }
}
