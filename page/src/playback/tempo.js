// The app tempo and the tick/second conversions at a song's single tempo, with the default timing of typed notes
// and the one-track song built from a shown sequence. Pure: no window, no audio.

export const BPM_MIN = 20;
export const BPM_MAX = 300;
export const BPM_DEFAULT = 120;
export const PPQ_DEFAULT = 480;
export const TEMPO_US_DEFAULT = 500000;
/** Typed notes: each lasts 0.45 of a beat and the next follows after a further 0.08 of a beat. */
export const TYPED_DUR_TICKS = Math.round(PPQ_DEFAULT * 0.45);
export const TYPED_GAP_TICKS = Math.round(PPQ_DEFAULT * 0.08);
export const TYPED_STEP_TICKS = TYPED_DUR_TICKS + TYPED_GAP_TICKS;
export const VIRTUAL_TRACK_NAME = 'Séquence';

/** A BPM value rounded and clamped to 20..300; null when it is not a number (an empty text included). */
export function clampBpm(n) {
  if (n === null || n === undefined || (typeof n === 'string' && n.trim() === '')) return null;
  const v = Math.round(Number(n));
  if (!Number.isFinite(v)) return null;
  return Math.min(BPM_MAX, Math.max(BPM_MIN, v));
}

export function tempoUsFromBpm(bpm) {
  return Math.round(60000000 / bpm);
}

function positive(v, fallback) {
  const n = Number(v);
  return Number.isFinite(n) && n > 0 ? n : fallback;
}

/** The tempo (µs per quarter) and resolution of a song, 120 BPM and 480 ticks per quarter when unknown. */
export function songTiming(song) {
  return { tempoUs: positive(song?.tempoUs, TEMPO_US_DEFAULT), ppq: positive(song?.ppq, PPQ_DEFAULT) };
}

/** Musical seconds (speed 1) of a tick count; a non-finite count reads as 0. */
export function ticksToSeconds(ticks, song) {
  const { tempoUs, ppq } = songTiming(song);
  const t = Number(ticks);
  return (tempoUs / 1000000) * ((Number.isFinite(t) ? t : 0) / ppq);
}

/** Ticks (not rounded) of musical seconds; non-finite seconds read as 0. */
export function secondsToTicks(sec, song) {
  const { tempoUs, ppq } = songTiming(song);
  const s = Number(sec);
  return (Number.isFinite(s) ? s : 0) / (tempoUs / 1000000 / ppq);
}

/** Typed notes with the default timing: 216 ticks long, 254 apart from 0; null when no entry gives a key. */
export function defaultTimedItems(entries, normalizeKey) {
  const items = [];
  for (const entry of Array.isArray(entries) ? entries : []) {
    const raw = entry && typeof entry === 'object' ? entry.note : entry;
    const note = normalizeKey(String(raw ?? ''));
    if (!note) continue;
    items.push({ note, durTicks: TYPED_DUR_TICKS, startTicks: items.length * TYPED_STEP_TICKS });
  }
  return items.length ? items : null;
}

function finiteOr(v, fallback) {
  const n = Number(v);
  return Number.isFinite(n) ? n : fallback;
}

/** The notes {t, dur, note} of timed items, sorted by onset then pitch; items without a MIDI number are skipped. */
export function virtualNotes(items, noteToMidi) {
  const notes = [];
  for (const item of items) {
    const name = item && typeof item === 'object' ? item.note : item;
    const note = noteToMidi(String(name ?? ''));
    if (!Number.isFinite(note)) continue;
    const t = Math.max(0, Math.round(finiteOr(item?.startTicks, 0)));
    const dur = Math.max(1, Math.round(finiteOr(item?.durTicks, TYPED_DUR_TICKS)));
    notes.push({ t, dur, note });
  }
  return notes.sort((a, b) => a.t - b.t || a.note - b.note);
}

/** The one-track song of a sequence at the app tempo; null when no note converts. */
export function virtualSong(items, { bpm, noteToMidi }) {
  const notes = virtualNotes(items, noteToMidi);
  if (!notes.length) return null;
  const durationTicks = notes.reduce((end, n) => Math.max(end, n.t + n.dur), 0);
  return {
    format: 1, ppq: PPQ_DEFAULT, tempoUs: tempoUsFromBpm(bpm),
    tracks: [{ name: VIRTUAL_TRACK_NAME, notes, durationTicks }], durationTicks, _virtual: true,
  };
}

/** The song used for timing when no note plays: no notes, 120 BPM. */
export function emptyVirtualSong() {
  return {
    format: 1, ppq: PPQ_DEFAULT, tempoUs: TEMPO_US_DEFAULT,
    tracks: [{ name: VIRTUAL_TRACK_NAME, notes: [], durationTicks: 0 }], _virtual: true,
  };
}
