// Small numeric helpers of the lead.

export const mod12 = (x) => ((x % 12) + 12) % 12;
export const sign = (x) => (x > 0 ? 1 : x < 0 ? -1 : 0);
/** A rate in Hz kept to two decimals: rounded half up on the hundredths, in doubles (not a decimal-string round). */
export const round2 = (x) => Math.round(x * 100) / 100;
export const startsWithAny = (text, prefixes) => prefixes.some((p) => text.startsWith(p));

/** Sort notes by start, then note number; notes equal in both keep their order (the sort is stable). */
export function sortNotes(notes) {
  notes.sort((a, b) => a.t - b.t || a.note - b.note);
  return notes;
}

/** Sorts, then ends every note at least 4 ticks before the next start (at least 1 tick long). */
export function monophonicCleanup(notes) {
  sortNotes(notes);
  for (let i = 0; i + 1 < notes.length; i += 1) {
    const n = notes[i];
    const limit = notes[i + 1].t - 4;
    if (n.t + n.dur > limit) n.dur = Math.max(1, limit - n.t);
  }
}

/** Merges each note with a following one of the same pitch that starts at most `gap` ticks after its end. */
export function mergeRepeatedNotes(notes, gap) {
  for (let i = 0; i + 1 < notes.length;) {
    const a = notes[i];
    const b = notes[i + 1];
    if (a.note === b.note && b.t <= a.t + a.dur + gap) {
      a.dur = Math.max(a.t + a.dur, b.t + b.dur) - a.t;
      if (!a.vib && b.vib) a.vib = b.vib;
      notes.splice(i + 1, 1);
    } else {
      i += 1;
    }
  }
}
