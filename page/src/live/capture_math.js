// Live capture of played notes into the hand-entered sequence: the note key of a played note, the live clock
// in ticks, appending a held note, finishing it, and keeping the last 50 notes.
import { normalizeNoteKey } from '../fingering/note_key.js';
import { midiName } from './scorer_math.js';

export const MAX_CAPTURED = 50;
const OCTAVE_SHIFTS = [0, -12, 12, -24, 24, -36, 36];

/** The note key of a played note: the first octave the fingering map knows, else the plain name; null below 0. */
export function liveNoteKey(note, transpose, hasKey) {
  const base = note + transpose;
  if (!Number.isInteger(base) || base < 0) return null;
  for (const shift of OCTAVE_SHIFTS) {
    if (base + shift < 0) continue;
    const key = normalizeNoteKey(midiName(base + shift));
    if (hasKey(key)) return key;
  }
  return normalizeNoteKey(midiName(base));
}

export function ticksPerMs(song) {
  const ppq = song?.ppq > 0 ? song.ppq : 480;
  const tempo = song?.tempoUs > 0 ? song.tempoUs : 500000;
  const r = ppq / (tempo / 1000);
  return Number.isFinite(r) && r > 0 ? r : 0.96;
}

export function advanceClock(state, nowMs, perMs) {
  if (typeof state.lastPerfMs !== 'number') {
    state.lastPerfMs = nowMs;
    return;
  }
  const elapsed = Math.max(0, nowMs - state.lastPerfMs);
  state.lastPerfMs = nowMs;
  state.clockTicks = Math.max(0, (Number(state.clockTicks) || 0) + elapsed * perMs);
}

/** Sets the held item's length from the clock; false when the release belongs to another key. */
export function finishHeld(state, items, noteNumber) {
  const held = state.active;
  if (!held) return false;
  if (typeof noteNumber === 'number' && noteNumber !== held.noteNumber) return false;
  const item = items[held.idx];
  state.active = null;
  if (!item || typeof item !== 'object') return false;
  const start = Math.max(0, Number(item.startTicks) || 0);
  item.durTicks = Math.max(1, Math.round(state.clockTicks) - start);
  return true;
}

/** True when note event `a` came before `b`: by their stamps when both carry one, else by event number. */
export function playedBefore(a, b) {
  const stamp = (e) => (Number(e?.timestamp_ms) > 0 ? Number(e.timestamp_ms) : null);
  const seq = (e) => (Number(e?.seq) > 0 ? Number(e.seq) : null);
  if (stamp(a) !== null && stamp(b) !== null) return stamp(a) <= stamp(b);
  if (seq(a) !== null && seq(b) !== null) return seq(a) < seq(b);
  return false;
}

/** Appends a held note at the clock, keeps the last 50 and rebases onsets to 0. Items are changed in place. */
export function appendHeld(state, items, { key, noteNumber, velocity }) {
  const vel = Math.min(127, Math.max(0, Math.round(Number(velocity)) || 0));
  items.push({
    note: key,
    startTicks: items.length ? Math.max(0, Math.round(state.clockTicks)) : 0,
    durTicks: 1,
    velocity: vel,
  });
  const drop = Math.max(0, items.length - MAX_CAPTURED);
  items.splice(0, drop);
  const base = Math.min(...items.map((it) => Number(it.startTicks) || 0));
  if (base > 0) {
    for (const it of items) it.startTicks = Math.max(0, Math.round(it.startTicks - base));
    state.clockTicks = Math.max(0, state.clockTicks - base);
  }
  state.active = { idx: items.length - 1, noteNumber };
  return items;
}
