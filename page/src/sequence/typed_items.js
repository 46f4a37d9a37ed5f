// The sequence's typed notes as timed items, and the one-track song the player plays for them.
import { setDetailed } from '../core/piece.js';
import { byId } from '../core/dom.js';
import { report } from '../core/report.js';
import { normalizeNoteKey } from '../fingering/note_key.js';
import { noteNameToMidi } from '../sound/note_names.js';
import { defaultTimedItems, virtualSong } from './typed_timing.js';

/** Typed notes with the default timing; also the timed list and anchor of the sequence. Null when none. */
export function buildSeqItemsFromNotes(win, list) {
  try {
    const items = defaultTimedItems(list, normalizeNoteKey);
    if (!items) return null;
    setDetailed(win, items, 'typed-notes');
    win.seqAnchorStartTicks = 0;
    return items;
  } catch (error) {
    report('typed-note timing', error);
    return null;
  }
}

function shownItems(win) {
  const shown = win.lastSeqItems;
  if (Array.isArray(shown) && shown.length) {
    const copy = shown.slice();
    if (copy[0] && typeof copy[0] === 'object') return copy;
    return buildSeqItemsFromNotes(win, copy) ?? copy;
  }
  const words = String(byId(win, 'noteSequence')?.value ?? '')
    .split(/\s+/)
    .filter(Boolean);
  return words.length ? buildSeqItemsFromNotes(win, words) : null;
}

/** The one-track song of the shown sequence (or the note text) at the app tempo; null when nothing converts. */
export function buildVirtualMidiFromSequence(win) {
  try {
    win.__tvViewerTrackPitch = 'written';
    const items = shownItems(win);
    if (!items) return null;
    return virtualSong(items, { bpm: win.appTempoBpm, noteToMidi: (s) => noteNameToMidi(s) ?? null });
  } catch (error) {
    report('virtual song', error);
    return null;
  }
}
