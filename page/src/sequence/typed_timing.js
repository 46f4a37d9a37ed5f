// The default timing of typed notes and the one-track song built from a shown sequence. Pure: no window, no audio.
import { PPQ_DEFAULT, TEMPO_US_DEFAULT, tempoUsFromBpm } from '../core/song_time.js';

/** Typed notes: each lasts 0.45 of a beat and the next follows after a further 0.08 of a beat. */
export const TYPED_DUR_TICKS = Math.round(PPQ_DEFAULT * 0.45);
export const TYPED_GAP_TICKS = Math.round(PPQ_DEFAULT * 0.08);
export const TYPED_STEP_TICKS = TYPED_DUR_TICKS + TYPED_GAP_TICKS;
export const VIRTUAL_TRACK_NAME = 'Séquence';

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
    format: 1,
    ppq: PPQ_DEFAULT,
    tempoUs: tempoUsFromBpm(bpm),
    tracks: [{ name: VIRTUAL_TRACK_NAME, notes, durationTicks }],
    durationTicks,
    _virtual: true,
  };
}

/** The song used for timing when no note plays: no notes, 120 BPM. */
export function emptyVirtualSong() {
  return {
    format: 1,
    ppq: PPQ_DEFAULT,
    tempoUs: TEMPO_US_DEFAULT,
    tracks: [{ name: VIRTUAL_TRACK_NAME, notes: [], durationTicks: 0 }],
    _virtual: true,
  };
}
