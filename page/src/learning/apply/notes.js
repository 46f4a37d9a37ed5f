// Small pieces shared by the lead restyle: beat lengths, sorting and trimming of note lists, phrases, the pitch
// window and the chord tones of a bar.
import { buildScaleIntervals, chordTones } from '../../generator/primitives.js';

export const clamp = (v, lo, hi) => Math.max(lo, Math.min(hi, v));
export const clamp01 = (v) => clamp(Number(v) || 0, 0, 1);
export const isNum = (v) => typeof v === 'number' && Number.isFinite(v);

/** Ticks of a length in beats, rounded to the nearest tick. */
export const beats = (ppq, x) => Math.round(x * ppq);
export const beatIndex = (t, ppq) => Math.floor(t / ppq) % 4;
export const gapBetween = (a, b) => Math.max(0, b.t - (a.t + a.dur));

export function sortNotesInPlace(notes) {
  notes.sort((a, b) => a.t - b.t || a.note - b.note);
  return notes;
}

/** Integer fields, durations of at least one tick, no negative start, and no note running into a later one. */
export function trimOverlaps(notes) {
  for (const n of notes) {
    n.t = Math.max(0, Math.round(Number(n.t) || 0));
    n.dur = Math.max(1, Math.round(Number(n.dur) || 0));
    n.note = Math.round(Number(n.note) || 0);
    n.vel = Math.round(Number(n.vel) || 0);
  }
  sortNotesInPlace(notes);
  for (let i = 0; i + 1 < notes.length; i += 1) {
    const n = notes[i];
    const next = notes[i + 1];
    if (next.t >= n.t + 1 && n.t + n.dur > next.t) n.dur = next.t - n.t;
  }
  return notes;
}

function median(values) {
  if (values.length === 0) return 0;
  const s = [...values].sort((a, b) => a - b);
  const mid = (s.length - 1) / 2;
  const lo = s[Math.floor(mid)];
  const hi = s[Math.ceil(mid)];
  return lo + (hi - lo) * (mid - Math.floor(mid));
}

/** Phrases of a sorted list: {first, last, gap} with the gap in ticks after the phrase (0 for the last). */
export function segmentPhrases(notes, ppq, gapBeats) {
  if (notes.length === 0) return [];
  const target = Math.max(1, Math.round((gapBeats || 0.55) * ppq));
  const gaps = notes.slice(1).map((n, i) => gapBetween(notes[i], n));
  const med = median(gaps) || target;
  const threshold = clamp(Math.max(target, 1.15 * med), 0.35 * ppq, 2.5 * ppq);
  const phrases = [];
  let first = 0;
  gaps.forEach((g, i) => {
    if (g >= threshold) {
      phrases.push({ first, last: i, gap: g });
      first = i + 1;
    }
  });
  phrases.push({ first, last: notes.length - 1, gap: 0 });
  return phrases;
}

/** The closest octave transposition of the targets within [min, max]; the note itself when none fits. */
export function nearestPitchToTargets(note, targets, min, max) {
  let best = null;
  let bestDist = Infinity;
  for (const target of targets) {
    for (let o = -4; o <= 4; o += 1) {
      const c = target + 12 * o;
      if (c < min || c > max) continue;
      const d = Math.abs(c - note);
      if (d < bestDist) {
        best = c;
        bestDist = d;
      }
    }
  }
  return best === null ? note : best;
}

export const foldPitch = (pitch, range) => nearestPitchToTargets(pitch, [pitch], range.min, range.max);

export function inferLeadRange(notes) {
  if (notes.length === 0) return { min: 48, max: 84 };
  const pitches = notes.map((n) => n.note);
  const min = Math.max(24, Math.min(...pitches) - 5);
  const max = Math.min(108, Math.max(...pitches) + 5);
  return max <= min ? { min: 48, max: 84 } : { min, max };
}

/** Root, third and fifth of the bar's degree over the key's major (or natural minor) scale; none without a key. */
export function getChordToneTargets(cfg, progression, bar) {
  try {
    const key = cfg?.key;
    if (!key || !Array.isArray(progression) || progression.length === 0) return [];
    const degree = Number(progression[Math.min(Math.max(0, bar), progression.length - 1)]) || 1;
    const pc = ((Math.trunc(Number(key.pc) || 0) % 12) + 12) % 12;
    return chordTones(60 + pc, buildScaleIntervals(key.mode === 'minor' ? 'minor' : 'major'), degree, false);
  } catch {
    /* a bar whose chord cannot be computed has no chord tones */
    return [];
  }
}
