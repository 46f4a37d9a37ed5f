// Note keys as the grid shows and orders them: the display name (English or French naming, the octave display
// offset), scale order and colour order. Pure: no window.

const SEMITONE = { C: 0, D: 2, E: 4, F: 5, G: 7, A: 9, B: 11 };
export const NOTE_NAMES_FR = Object.freeze({ C: 'Do', D: 'Ré', E: 'Mi', F: 'Fa', G: 'Sol', A: 'La', B: 'Si' });
export const NOTE_LETTER_RANK = Object.freeze({ C: 0, D: 1, E: 2, F: 3, G: 4, A: 5, B: 6 });
const NO_LETTER_RANK = 99;
const SORT_PATTERN = /^([A-Ga-g])([#b]?)(-?\d+)$/;
const DISPLAY_PATTERN = /^([A-G])([#b]?)(-?\d+)$/;

/** The scale position of a key (octave x 12 + semitone), or null for a key of another shape. */
export function noteSortKey(key) {
  const m = SORT_PATTERN.exec(String(key ?? ''));
  if (!m) return null;
  const acc = m[2] === '#' ? 1 : m[2] === 'b' ? -1 : 0;
  return Number(m[3]) * 12 + ((SEMITONE[m[1].toUpperCase()] + acc + 1200) % 12);
}

const byText = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

/** Scale order; keys of another shape come after, by text. */
export function compareNotes(a, b) {
  const ka = noteSortKey(a);
  const kb = noteSortKey(b);
  if (ka === null || kb === null) {
    return ka === null && kb === null ? byText(String(a), String(b)) : ka === null ? 1 : -1;
  }
  return ka - kb || byText(String(a), String(b));
}

/** The upper-case letter A-G a key begins with, or ''. */
export function noteLetter(key) {
  const c = String(key ?? '')
    .trim()
    .charAt(0)
    .toUpperCase();
  return Object.hasOwn(SEMITONE, c) ? c : '';
}

const rank = (key) => NOTE_LETTER_RANK[noteLetter(key)] ?? NO_LETTER_RANK;

/** Colour order: by letter (C first), then scale order. */
export function compareNotesByColor(a, b) {
  return rank(a) - rank(b) || compareNotes(a, b);
}

export const sortedNotes = (keys) => [...keys].sort(compareNotes);
export const sortedNotesByColor = (keys) => [...keys].sort(compareNotesByColor);

/** The name shown for a key: naming 'fr' gives the French syllable; the octave is shifted by `offset`. */
export function displayName(note, { naming = 'anglo', offset = 0 } = {}) {
  const m = DISPLAY_PATTERN.exec(String(note ?? '').trim());
  if (!m) return note;
  const letter = naming === 'fr' ? NOTE_NAMES_FR[m[1]] : m[1];
  return `${letter}${m[2]}${Number(m[3]) + offset}`;
}
