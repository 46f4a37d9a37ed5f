// Small in-place edits of note lists shared by the arrangement passes. Bars are 1920 ticks (480 per quarter).
import { clamp } from '../primitives.js';

export const BAR = 1920;

export const barOf = (t) => Math.floor(t / BAR);

/** Intro and outro bar counts of a song: 2 and 2 from 12 bars, 1 and 1 from 6, else no intro and a 1-bar outro. */
export function introOutroBars(bars) {
  if (bars >= 12) return { intro: 2, outro: 2 };
  if (bars >= 6) return { intro: 1, outro: 1 };
  return { intro: 0, outro: 1 };
}

/** Keeps only the notes for which `keep` answers true, in the same list object. */
export function keepOnly(notes, keep) {
  let at = 0;
  for (const n of notes) if (keep(n)) notes[at++] = n;
  notes.length = at;
  return notes;
}

/** Scales a note's velocity (a missing one counts as `missing`), rounded and kept within 1..127. */
export function scaleVel(n, factor, missing = 70) {
  const v = typeof n.vel === 'number' ? n.vel : missing;
  n.vel = clamp(Math.round(v * factor), 1, 127);
}

/** Cuts the notes sounding across tick `at` to end there (at least `minDur` long) and drops those starting in [at, to). */
export function clearFrom(notes, at, to, minDur = 1) {
  for (const n of notes) if (n.t < at && n.t + n.dur > at) n.dur = Math.max(minDur, at - n.t);
  keepOnly(notes, (n) => n.t < at || n.t >= to);
}

/** A line of one note at a time: the notes starting before tick `at` end where the first note from `at` on starts. */
export function endHeldNotesAt(notes, at) {
  let next = Infinity;
  for (const n of notes) if (n.t >= at && n.t < next) next = n.t;
  for (const n of notes) if (n.t < at && n.t + n.dur > next) n.dur = next - n.t;
  return notes;
}

export function sortByStartNoteDur(notes) {
  return notes.sort((a, b) => a.t - b.t || a.note - b.note || a.dur - b.dur);
}

/** Moves a pitch by octaves into lo..hi (the range spans at least an octave). */
export function intoRange(p, lo, hi) {
  let q = p;
  while (q < lo) q += 12;
  while (q > hi) q -= 12;
  return q;
}

/** Families whose ending chords carry a seventh. */
export const SEVENTH_ENDINGS = new Set(['JAZZ_SWING', 'JAZZ_LATIN', 'LOFI', 'RNB']);
