// Judging one played note against the expected notes at the playhead: timing windows, the candidate search
// among the expected item and the three before it, the next note's pre-hit pulse, notes played too soon.
import { normalizeNoteKey, noteKeyMidi } from '../fingering/note_key.js';
import { clamp, roundHalfUp } from '../sound/note_names.js';

export const PERFECT_MS = 130;
export const RESULT_POINTS = Object.freeze({ Perfect: 10, Good: 5, Late: 2 });
const ONSET_SLACK_SEC = 0.0005;
const LOOK_BACK = 3;
const TOO_SOON_AHEAD = 4;

/** Every window in ms that the timing window tw gives, each rounded before it is clamped. */
export function scoringWindows(tw) {
  return {
    early: clamp(roundHalfUp(tw * 0.36), 36, 110),
    late: clamp(roundHalfUp(tw * 2.05), 280, 620),
    minLead: clamp(roundHalfUp(tw * 0.42), 55, 135),
    maxLead: clamp(roundHalfUp(tw * 3.25), 260, 980),
  };
}

export function emptyScoreState() {
  return {
    score: 0,
    combo: 0,
    lastResult: '—',
    lastResultNote: '',
    feedbackSeq: 0,
    lastScoredIdx: -1,
    lastTimelineIdx: -1,
  };
}

// The key and MIDI number of each note text, worked out once: the grade reads every shown note on each tick.
const NOTE_MEMO_MAX = 1024;
const noteMemo = new Map();

/** { key, midi } of an item's note text. */
export function itemNoteFacts(item) {
  const text = String((item && typeof item === 'object' ? item.note : item) ?? '');
  let facts = noteMemo.get(text);
  if (!facts) {
    if (noteMemo.size >= NOTE_MEMO_MAX) noteMemo.clear();
    const key = normalizeNoteKey(text);
    facts = { key, midi: noteKeyMidi(key) };
    noteMemo.set(text, facts);
  }
  return facts;
}

export const itemNoteKey = (item) => itemNoteFacts(item).key;

/** The MIDI number of an item's note, or null when the note has none. */
export const itemMidi = (item) => itemNoteFacts(item).midi;

function validAt(items, onsets, i) {
  return itemMidi(items[i]) !== null && Number.isFinite(onsets[i]);
}

/** The last index whose onset is at or before t (non-finite onsets skipped, stop at the first later one), or -1. */
export function lastIndexAtOrBefore(onsets, t) {
  let found = -1;
  for (let i = 0; i < onsets.length; i += 1) {
    const on = onsets[i];
    if (!Number.isFinite(on)) continue;
    if (on > t + ONSET_SLACK_SEC) break;
    found = i;
  }
  return found;
}

export function expectedIndex({ items, onsets, activeIdx, t }) {
  if (Number.isInteger(activeIdx) && activeIdx >= 0 && activeIdx < items.length) return activeIdx;
  return Math.max(0, lastIndexAtOrBefore(onsets, t));
}

function candidate(ctx, state, expected, pitch, windows) {
  let best = null;
  for (let i = expected; i >= Math.max(0, expected - LOOK_BACK); i -= 1) {
    if (i === state.lastScoredIdx || !validAt(ctx.items, ctx.onsets, i) || itemMidi(ctx.items[i]) !== pitch) continue;
    const d = roundHalfUp((ctx.t - ctx.onsets[i]) * 1000);
    if (d < -windows.early || d > windows.late) continue;
    if (!best || Math.abs(d) < best.a) best = { index: i, a: Math.abs(d) };
  }
  return best;
}

function pulseAligned(ctx, state, expected, pitch) {
  const { items, onsets, t } = ctx;
  const j = expected + 1;
  if (j >= items.length || j <= state.lastScoredIdx || !validAt(items, onsets, j) || itemMidi(items[j]) !== pitch) {
    return null;
  }
  const next = onsets[j + 1];
  const ioi =
    j + 1 < items.length && Number.isFinite(next) ? Math.max(36, roundHalfUp((next - onsets[j]) * 1000)) : 420;
  const lead = clamp(roundHalfUp(ioi * 0.35), 55, 120);
  return onsets[j] - lead / 1000 - ONSET_SLACK_SEC <= t && t <= onsets[j] + 0.04 ? j : null;
}

function tooSoon(ctx, expected, pitch, windows) {
  const { items, onsets, t } = ctx;
  let count = 0;
  for (let i = expected + 1; i < items.length; i += 1) {
    if (!validAt(items, onsets, i) || onsets[i] <= t + ONSET_SLACK_SEC) continue;
    count += 1;
    const lead = roundHalfUp((onsets[i] - t) * 1000);
    if (lead > windows.maxLead || count > TOO_SOON_AHEAD) break;
    if (itemMidi(items[i]) === pitch && lead >= windows.minLead) return i;
  }
  return null;
}

function rateByDistance(a, tw) {
  if (a <= PERFECT_MS) return 'Perfect';
  return a <= tw ? 'Good' : 'Late';
}

function award(state, result, index, items) {
  state.score += RESULT_POINTS[result];
  state.combo += 1;
  state.lastScoredIdx = index;
  state.lastResult = result;
  state.lastResultNote = itemNoteKey(items[index]);
  state.feedbackSeq += 1;
}

function breakCombo(state, result, note) {
  state.combo = 0;
  state.lastResult = result;
  state.lastResultNote = note;
  state.feedbackSeq += 1;
}

function maybeRestart(state, expected, t) {
  const wentBack = state.lastTimelineIdx >= 0 && expected + 2 < state.lastTimelineIdx;
  const startedAgain = t < 0.35 && expected <= 1 && state.lastScoredIdx > 3;
  if (wentBack || startedAgain) Object.assign(state, emptyScoreState());
  state.lastTimelineIdx = expected;
}

/**
 * Judges a played note in place on `state`. ctx: items, onsets (seconds), activeIdx, t (scoring seconds, latency
 * already taken off), tw (ms), note (raw number), transpose. Returns the result word, or null when ignored.
 */
export function judgeNote(state, ctx) {
  if (!ctx.items?.length || !ctx.onsets?.length) return null;
  const expected = expectedIndex(ctx);
  if (!validAt(ctx.items, ctx.onsets, expected)) return null;
  maybeRestart(state, expected, ctx.t);
  const pitch = ctx.note + ctx.transpose;
  const windows = scoringWindows(ctx.tw);
  const found = candidate(ctx, state, expected, pitch, windows);
  if (found) {
    award(state, rateByDistance(found.a, ctx.tw), found.index, ctx.items);
    return state.lastResult;
  }
  const pulse = pulseAligned(ctx, state, expected, pitch);
  if (pulse !== null) {
    award(state, 'Perfect', pulse, ctx.items);
    return state.lastResult;
  }
  const soon = tooSoon(ctx, expected, pitch, windows);
  if (soon !== null) breakCombo(state, 'Too Soon', itemNoteKey(ctx.items[soon]));
  else breakCombo(state, 'Miss', midiName(pitch) || itemNoteKey(ctx.items[expected]));
  return state.lastResult;
}

const SHARP_NAMES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];

/** Sharp name of a MIDI number ("C4" for 60), empty for what is no whole number. */
export function midiName(n) {
  if (!Number.isInteger(n)) return '';
  return `${SHARP_NAMES[((n % 12) + 12) % 12]}${Math.floor(n / 12) - 1}`;
}

// The instrument stamps each event with the wall clock when it was played. An older stamp than this, or one from a
// clock other than the page's, is not trusted: such a note is judged when it arrives.
export const MAX_EVENT_AGE_MS = 10000;

/** How long ago (ms) the note was played, by its stamp `stampMs` and the page's wall clock `nowMs`; 0 if unknown. */
export function eventAgeMs(stampMs, nowMs) {
  const age = Number(nowMs) - Number(stampMs);
  if (!Number.isFinite(age) || stampMs === null || stampMs === undefined || age > MAX_EVENT_AGE_MS) return 0;
  return Math.max(0, age);
}

/** Scoring time: playhead less the latency offset, never below 0; 0 for a playhead that is no number. */
export function scoringTime(playheadSec, offsetMs) {
  if (!Number.isFinite(playheadSec)) return 0;
  return Math.max(0, playheadSec - (Number(offsetMs) || 0) / 1000);
}
