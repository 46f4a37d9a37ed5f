// The band starts without the lead on a thinned groove and ends on a clean tonic chord with a final crash.
import { addNote, chordTones, getScaleIntervals, pcToMidi } from '../primitives.js';
import { BAR, SEVENTH_ENDINGS, endHeldNotesAt, introOutroBars, keepOnly, scaleVel } from './notes.js';

const ENDING_TICKS = 2400;

/** Whether an intro drum note survives the thinning to a basic groove (`pos` is its place in the bar). */
function basicGroove(n, pos) {
  switch (n.note) {
    case 49:
      return n.t === 0;
    case 42:
      return pos % 240 === 0;
    case 36:
      return pos === 0 || pos === 960;
    case 38:
    case 39:
      return pos === 480 || pos === 1440;
    default:
      return false;
  }
}

function intro(parts, bars) {
  const end = bars * BAR;
  keepOnly(parts.lead, (n) => n.t >= end);
  for (const n of parts.bass) if (n.t < end) scaleVel(n, 0.92);
  for (const n of parts.chords) if (n.t < end) scaleVel(n, 0.9);
  keepOnly(parts.drums, (n) => n.t >= end || basicGroove(n, n.t % BAR));
  for (const n of parts.drums) if (n.t < end) scaleVel(n, 0.78);
}

function outro(parts, from, lastStart) {
  keepOnly(parts.drums, (n) => n.t < from || n.t >= lastStart || n.t % BAR <= 1440);
  for (const n of parts.drums) if (n.t >= from && n.t < lastStart) scaleVel(n, 0.9);
  for (const list of [parts.bass, parts.chords, parts.lead]) for (const n of list) if (n.t >= from) scaleVel(n, 0.92);
}

/** The candidate tonic (octave 5 plus whole octaves) within 50..70 nearest to `pitch`, the lower one on a tie. */
export function leadTonic(pc, pitch) {
  let best = null;
  for (let k = -6; k <= 6; k += 1) {
    const c = pcToMidi(pc, 5) + 12 * k;
    if (c < 50 || c > 70) continue;
    if (best === null || Math.abs(c - pitch) < Math.abs(best - pitch)) best = c;
  }
  return best;
}

function lastLeadPitch(lead) {
  let last = null;
  for (const n of lead) if (last === null || n.t > last.t) last = n;
  return last ? last.note : 60;
}

function lastBar(cfg, parts, start) {
  const pc = cfg.key?.pc ?? 0;
  const inLast = (n) => n.t >= start;
  keepOnly(parts.chords, (n) => !inLast(n));
  for (const p of chordTones(pcToMidi(pc, 3), getScaleIntervals(cfg), 1, SEVENTH_ENDINGS.has(cfg.family))) {
    addNote(parts.chords, start, ENDING_TICKS, p, 64);
  }
  keepOnly(parts.bass, (n) => !inLast(n));
  addNote(parts.bass, start, ENDING_TICKS, pcToMidi(pc, 2), 76);
  const pitch = lastLeadPitch(parts.lead);
  keepOnly(parts.lead, (n) => !inLast(n));
  addNote(parts.lead, start, ENDING_TICKS, leadTonic(pc, pitch), 88);
  endHeldNotesAt(parts.lead, start);
  const downbeat = (n) => n.t === start && (n.note === 49 || n.note === 36);
  keepOnly(parts.drums, (n) => !inLast(n) || downbeat(n) || (n.note === 38 && n.t === start + 480));
  if (!parts.drums.some((n) => n.note === 49 && n.t === start)) addNote(parts.drums, start, 432, 49, 92);
}

/** Intro, outro and the last bar's tonic ending, edited in place in `parts` (drums, bass, chords, lead). */
export function introAndOutro(cfg, parts) {
  const bars = cfg.lengthBars;
  const zones = introOutroBars(bars);
  const lastStart = (bars - 1) * BAR;
  if (zones.intro > 0) intro(parts, zones.intro);
  outro(parts, (bars - zones.outro) * BAR, lastStart);
  lastBar(cfg, parts, lastStart);
}
