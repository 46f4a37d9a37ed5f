// The loaded piece, with one owner: the song (`midiData`), the items shown as tiles (`lastSeqItems`) and their timed
// list (`midiSeqDetailed`), the viewer track (`lastTrackIdx`), the edits by track (`midiEditsByTrack`) and the
// player's transport record (`midiPreviewState`). Areas change it through the named changes below; the window names
// are accessors of this record, so they always answer the very objects stored here. Each change raises
// `tv:piece-change` on the window with { fields, reason, newPiece, editsDropped }.
//
// Whether a change brings a new piece is decided here and nowhere else: the song dropped or replaced by another one
// (the typed piece's song built again from its own tiles is `rebuildSong`, the same piece), or the shown list
// dropped. A new piece starts without edits by track; what else is kept for one piece only (the undo history)
// listens for `newPiece`. Edits the player agreed to lose (a track built again from the file, all edits reset) are
// dropped through `dropTrackEdits` and `resetEdits`, whose change says `editsDropped`: what was kept of those edits
// (the undo history again) goes with them.
import { bindState } from './surface.js';

export const PIECE_FIELDS = [
  'midiData',
  'midiSeqDetailed',
  'lastSeqItems',
  'lastTrackIdx',
  'midiEditsByTrack',
  'midiPreviewState',
];
const pieces = new WeakMap();

/** The piece record of `win` (read it, change it only through this module); made and bound on first use. */
export function pieceOf(win) {
  let piece = pieces.get(win);
  if (piece) return piece;
  piece = {
    midiData: win.midiData,
    midiSeqDetailed: win.midiSeqDetailed,
    lastSeqItems: win.lastSeqItems,
    lastTrackIdx: win.lastTrackIdx,
    midiEditsByTrack: win.midiEditsByTrack,
    midiPreviewState: win.midiPreviewState,
  };
  pieces.set(win, piece);
  const field = (name) => ({ get: () => piece[name], set: (value) => changePiece(win, { [name]: value }, 'window') });
  bindState(win, 'midiData', field('midiData'));
  bindState(win, 'midiSeqDetailed', field('midiSeqDetailed'));
  bindState(win, 'lastSeqItems', field('lastSeqItems'));
  bindState(win, 'lastTrackIdx', field('lastTrackIdx'));
  bindState(win, 'midiEditsByTrack', field('midiEditsByTrack'));
  bindState(win, 'midiPreviewState', field('midiPreviewState'));
  return piece;
}

const noSong = (song) => song === null || song === undefined;

function bringsNewPiece(piece, changes) {
  if ('midiData' in changes) {
    const [was, next] = [piece.midiData, changes.midiData];
    if (was !== next && !(noSong(was) && noSong(next))) return true;
  }
  return 'lastSeqItems' in changes && noSong(changes.lastSeqItems) && !noSong(piece.lastSeqItems);
}

function apply(win, changes, reason, { samePiece = false, editsDropped = false } = {}) {
  const piece = pieceOf(win);
  for (const name of Object.keys(changes)) {
    if (!PIECE_FIELDS.includes(name)) throw new RangeError(`not a field of the piece: ${name}`);
  }
  const newPiece = !samePiece && bringsNewPiece(piece, changes);
  const all = newPiece && !('midiEditsByTrack' in changes) ? { ...changes, midiEditsByTrack: new Map() } : changes;
  const fields = Object.keys(all);
  for (const name of fields) piece[name] = all[name];
  raise(win, fields, reason, { newPiece, editsDropped });
}

/** Stores every field of `changes` ({ midiData: song, ... }) at once and raises one change event. */
export const changePiece = (win, changes, reason) => apply(win, changes, reason);

function raise(win, fields, reason, { newPiece = false, editsDropped = false } = {}) {
  if (typeof win.dispatchEvent === 'function' && typeof win.CustomEvent === 'function') {
    const detail = { fields, reason, newPiece, editsDropped };
    win.dispatchEvent(new win.CustomEvent('tv:piece-change', { detail }));
  }
}

export const setSong = (win, song, reason) => changePiece(win, { midiData: song }, reason);
/** The typed piece's song built again from its own tiles (an edit, a Play): the piece stays the same. */
export const rebuildSong = (win, song, reason) => apply(win, { midiData: song }, reason, { samePiece: true });
/** The song is dropped with the edits made to it (`more` may drop other fields in the same change). */
export const dropSong = (win, reason, more = {}) =>
  changePiece(win, { midiData: null, midiEditsByTrack: new Map(), ...more }, reason);

/**
 * Changes values of the loaded song itself ({ tempoUs, durationTicks }); without a song nothing changes. The song
 * stays the same object, and the change event names `midiData`.
 */
export function changeSong(win, values, reason) {
  const song = pieceOf(win).midiData;
  if (!song || typeof song !== 'object') return false;
  Object.assign(song, values);
  raise(win, ['midiData'], reason);
  return true;
}
export const setDetailed = (win, items, reason) => changePiece(win, { midiSeqDetailed: items }, reason);
export const setShownItems = (win, items, reason) => changePiece(win, { lastSeqItems: items }, reason);
/** The shown items become the timed list too (the same list, not a copy). */
export const showItems = (win, items, reason) =>
  changePiece(win, { lastSeqItems: items, midiSeqDetailed: items }, reason);
export const setViewerTrack = (win, idx, reason) => changePiece(win, { lastTrackIdx: idx }, reason);
export const resetEdits = (win, reason) => apply(win, { midiEditsByTrack: new Map() }, reason, { editsDropped: true });
/** The tile edits of track `idx` dropped: the next build of that track starts again from the file's notes. */
export function dropTrackEdits(win, idx, reason) {
  const was = pieceOf(win).midiEditsByTrack;
  const edits = new Map(was instanceof Map ? was : []);
  edits.delete(Number(idx));
  apply(win, { midiEditsByTrack: edits }, reason, { editsDropped: true });
}
export const setTransport = (win, record, reason) => changePiece(win, { midiPreviewState: record }, reason);

/** The edits by track, a Map made when there is none. */
export function editsByTrack(win) {
  const piece = pieceOf(win);
  if (!(piece.midiEditsByTrack instanceof Map)) changePiece(win, { midiEditsByTrack: new Map() }, 'edits');
  return piece.midiEditsByTrack;
}
