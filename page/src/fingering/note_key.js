// Note keys: the texts that name a note in the fingering binding, the sequences and the note buttons.
const PITCH_CLASS = { C: 0, D: 2, E: 4, F: 5, G: 7, A: 9, B: 11 };
const SHARP_NAMES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];

/** Semitones added to a written key's MIDI number to get the sounding note, per saxophone key. */
export const SAX_TRANSPOSE_SEMIS = Object.freeze({ tenor: -2, alto: 3, soprano: 10, baritone: -9 });
export const DEFAULT_SAX_KEY = 'alto';

/**
 * The note key of a text: the last word, from its first note letter on, with that letter upper-cased
 * ("0001 — e4" gives "E4"); the empty text when there is no note letter.
 */
export function normalizeNoteKey(s) {
  if (s === undefined || s === null || s === '') return '';
  const trimmed = String(s).trim();
  if (!trimmed) return '';
  const words = trimmed.replace(/[—–]/g, '-').split(/\s+/);
  const key = words[words.length - 1].replace(/^[^A-Ga-g]+/, '');
  if (!key) return '';
  return /^[a-g]/.test(key) ? key[0].toUpperCase() + key.slice(1) : key;
}

/** MIDI number of a well-formed key ("C4" is 60); null for anything else, flats included. */
export function noteKeyMidi(key) {
  const m = /^([A-G])(#?)(-?\d+)$/.exec(String(key ?? ''));
  if (!m) return null;
  return (Number(m[3]) + 1) * 12 + PITCH_CLASS[m[1]] + (m[2] ? 1 : 0);
}

/** The key of a MIDI number, with sharps only (60 is "C4"). */
export function midiNoteKey(n) {
  return SHARP_NAMES[((n % 12) + 12) % 12] + (Math.floor(n / 12) - 1);
}

/** Transposition of a saxophone key; an unknown key counts as alto. */
export function saxTransposeSemis(saxKey) {
  return SAX_TRANSPOSE_SEMIS[saxKey] ?? SAX_TRANSPOSE_SEMIS[DEFAULT_SAX_KEY];
}

/** Sounding MIDI number of a written key (middle C written C3) on a saxophone key; null without a number. */
export function soundingMidiOfWrittenKey(key, saxKey) {
  const midi = noteKeyMidi(key);
  return midi === null ? null : midi + saxTransposeSemis(saxKey);
}
