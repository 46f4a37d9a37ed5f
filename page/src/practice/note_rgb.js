// The colour of a note as "r, g, b": the tile colour the page gives it when there is one, else its letter's colour.
import { gridNoteColour } from '../core/notes_grid.js';

export const LETTER_RGB = {
  A: '239, 68, 68',
  B: '245, 158, 11',
  C: '34, 197, 94',
  D: '14, 165, 233',
  E: '99, 102, 241',
  F: '168, 85, 247',
  G: '236, 72, 153',
};
export const WHITE_RGB = '255, 255, 255';

/** "r, g, b" of the first letter A-G of the upper-cased key; white without one. */
export function letterRgb(key) {
  const m = /[A-G]/.exec(String(key ?? '').toUpperCase());
  return m ? LETTER_RGB[m[0]] : WHITE_RGB;
}

/** "r, g, b" from a colour record {r, g, b} or a CSS colour text with three numbers (rgb(), rgba()), each rounded;
 * null otherwise. */
export function rgbOf(colour) {
  if (!colour || typeof colour !== 'object') return rgbFrom(colour);
  // A colour record is the grid's, kept while the page's style holds: its text is made once (each frame's cue asks).
  let text = rgbTexts.get(colour);
  if (text === undefined) rgbTexts.set(colour, (text = rgbFrom(colour)));
  return text;
}

const rgbTexts = new WeakMap();

function rgbFrom(colour) {
  const nums =
    colour && typeof colour === 'object'
      ? [colour.r, colour.g, colour.b]
      : String(colour ?? '').match(/-?\d+(\.\d+)?/g);
  if (!nums || nums.length < 3) return null;
  const three = nums.slice(0, 3).map(Number);
  return three.every(Number.isFinite) ? three.map(Math.round).join(', ') : null;
}

/** "r, g, b" of the note's tile colour (the player's colour for the key, else the theme's letter colour), else of
 * its letter. */
export function noteRgb(win, key) {
  if (!key) return WHITE_RGB;
  return rgbOf(gridNoteColour(win, key)) ?? letterRgb(key);
}

/** The note of tile i: its placement's note when it has one, else the shown item's. */
export function tileNote(win, i) {
  const placed = win.lastSeqPlacedByIdx?.[i] ?? win.lastSeqPlaced?.find?.((p) => p.idx === i);
  if (typeof placed?.note === 'string' && placed.note) return placed.note;
  const item = win.lastSeqItems?.[i];
  return item && typeof item === 'object' ? (item.note ?? '') : String(item ?? '');
}
