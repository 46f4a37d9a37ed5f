// Which track of a reloaded piece to show, and which library scale a stored scale entry stands for.
import { noteCount } from '../midifile/note_store.js';

const low = (v) =>
  String(v ?? '')
    .trim()
    .toLowerCase();
const hasNotes = (t) => noteCount(t) > 0;

/**
 * The stored track of an entry among the song's tracks: by its name, then its index, then the split's lead, the
 * preferred track (`preferred(song)`), the first melodic track with notes, the first with notes, else 0; -1 without
 * tracks.
 */
export function resolveTrackIdx(song, entry, preferred = () => -1) {
  const tracks = Array.isArray(song?.tracks) ? song.tracks : [];
  if (!tracks.length) return -1;
  const valid = (i) => Number.isInteger(i) && i >= 0 && i < tracks.length;
  const stored = typeof entry?.trackIdx === 'number' ? entry.trackIdx : null;
  const name = low(entry?.trackName);
  if (name) {
    if (valid(stored) && low(tracks[stored].name) === name) return stored;
    const byName = tracks.findIndex((t) => low(t.name) === name);
    if (byName >= 0) return byName;
  }
  if (valid(stored)) return stored;
  if (valid(song._tvAutoSplitLeadIdx)) return song._tvAutoSplitLeadIdx;
  const pick = preferred(song);
  if (valid(pick)) return pick;
  const melodic = tracks.findIndex((t) => !t.isDrums && hasNotes(t));
  if (melodic >= 0) return melodic;
  const any = tracks.findIndex(hasNotes);
  return any >= 0 ? any : 0;
}

const fileOf = (p) =>
  low(
    String(p ?? '')
      .split('/')
      .pop(),
  );
const noExt = (s) => s.replace(/\.midi?$/i, '');

/** The library path of a stored scale: its own, else the map key whose file name equals the entry's name. */
export function resolveRecentScaleRelPath(entry, map) {
  const own = String(entry?.relPath ?? '').trim();
  if (own) return own;
  const keys = Object.keys(map ?? {});
  const file = fileOf(entry?.name);
  if (!file) return '';
  return keys.find((k) => fileOf(k) === file) ?? keys.find((k) => noExt(fileOf(k)) === noExt(file)) ?? '';
}
