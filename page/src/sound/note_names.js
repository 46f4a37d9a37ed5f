// Note names of the page ("C4", "F#3", "A-1") and their MIDI numbers and frequencies.
import { clamp } from '../core/dom.js';

const SEMITONES = { C: 0, D: 2, E: 4, F: 5, G: 7, A: 9, B: 11 };
const NAME_PATTERN = /^([A-G])(#?)(-?\d+)$/;

// Names already read: every note of a piece is read by its name at each Play, and a piece uses a few dozen names.
const readNames = new Map();

/** MIDI number of a note name (letter, optional "#", signed octave), or null; flats are not names. */
export function noteNameToMidi(name) {
  if (typeof name !== 'string') return null;
  const known = readNames.get(name);
  if (known !== undefined) return known;
  const match = NAME_PATTERN.exec(name.trim().toUpperCase());
  const midi = match ? (Number(match[3]) + 1) * 12 + SEMITONES[match[1]] + (match[2] ? 1 : 0) : null;
  if (readNames.size >= 1024) readNames.clear();
  readNames.set(name, midi);
  return midi;
}

/** Frequency in Hz of a (possibly fractional) MIDI key, A4 = 69 = 440 Hz. */
export function midiToFreq(midi) {
  return 440 * 2 ** ((midi - 69) / 12);
}

/** The page's clamp, for the sound modules that take their number helpers from here. */
export { clamp };

export function clamp01(x) {
  return clamp(x, 0, 1);
}

/** Nearest integer with halves rounded up (towards positive infinity). */
export function roundHalfUp(x) {
  return Math.floor(x + 0.5);
}
