// Short pauses cut into the accompaniment: break bars with a drum mini solo or a snare fill before a section
// change, and rare half-bar drop-outs.
import { sectionOfBar } from '../form.js';
import { addNote, fnv1a, mulberry32 } from '../primitives.js';
import { BAR, clearFrom, introOutroBars, keepOnly } from './notes.js';

const SHORTER_STEP = { 240: 160, 160: 120, 120: 80, 80: 60, 60: 60 };
const TOMS = [45, 47, 50, 38];

/** The break bars of a song, ascending (none below 16 bars, for the classical family or songs under 6 bars). */
export function breakBars(cfg) {
  const bars = cfg.lengthBars;
  const { intro, outro } = introOutroBars(bars);
  const firstSafe = intro;
  const lastSafe = Math.max(firstSafe, bars - outro - 1);
  const ok = (c) => firstSafe + 1 < c && c < lastSafe - 1;
  let candidates = [];
  for (let b = 1; b < bars; b += 1) {
    if (sectionOfBar(cfg, b) !== sectionOfBar(cfg, b - 1) && ok(b - 1)) candidates.push(b - 1);
  }
  if (!candidates.length) {
    const len = bars >= 24 ? 8 : 4;
    for (let b = 0; b < bars; b += 1) if ((b + 1) % len === 0 && ok(b)) candidates.push(b);
  }
  const wanted = bars >= 24 ? 2 : bars >= 16 ? 1 : 0;
  const taken = [];
  for (const c of candidates) {
    if (taken.length >= wanted) break;
    if (!taken.some((t) => Math.abs(c - t) < 3)) taken.push(c);
  }
  if (!taken.length && wanted > 0) {
    taken.push(Math.max(firstSafe + 2, Math.min(lastSafe - 2, Math.floor(bars / 2) - 1)));
  }
  return { taken, firstSafe, lastSafe };
}

function miniSolo(drums, T, rng, feel) {
  keepOnly(drums, (n) => n.t < T || n.t >= T + BAR);
  addNote(drums, T, 432, 49, 96);
  addNote(drums, T, 120, 36, 98);
  const pulse = feel === 'double-time' ? 120 : 240;
  for (let p = 0; p < 960; p += pulse) {
    addNote(drums, T + p, Math.max(30, Math.floor(pulse * 0.65)), 42, p === 0 ? 66 : 58);
  }
  let step = 240;
  for (let pos = 840, i = 0; pos < 1560; i += 1) {
    addNote(
      drums,
      T + pos,
      Math.max(30, Math.floor(step * 0.72)),
      TOMS[i % 4],
      70 + Math.floor((22 * (pos - 840)) / 720),
    );
    pos += step;
    if (rng() < 0.35) step = SHORTER_STEP[step];
  }
  keepOnly(drums, (n) => n.t < T + 1680 || n.t >= T + BAR);
  addNote(drums, T + 1440, 168, 38, 102);
  addNote(drums, T + 1440, 168, 36, 96);
  if (rng() < 0.45) addNote(drums, T + 1560, 144, 46, 74);
}

function snareFill(drums, T) {
  [66, 72, 78, 84, 90, 96].forEach((vel, i) => addNote(drums, T + 1440 + 60 * i, 36, 38, vel));
  keepOnly(drums, (n) => n.t < T + 1680 || n.t >= T + BAR);
}

/** Breaks and drop-outs, edited in place in `parts` (drums, bass, chords, piano). */
export function accompanimentBreaks(cfg, parts) {
  const bars = cfg.lengthBars;
  if (bars < 6 || cfg.family === 'CLASSICAL') return;
  const rng = mulberry32(fnv1a(`accBreaks|${cfg.seed >>> 0}|${cfg.family}|${cfg.norm ?? ''}`));
  const { taken, firstSafe, lastSafe } = breakBars(cfg);
  const harmony = [parts.bass, parts.chords, parts.piano];
  for (const bar of taken) {
    const T = bar * BAR;
    for (const list of harmony) clearFrom(list, T, T + BAR);
    if (rng() < 0.68) miniSolo(parts.drums, T, rng, cfg.feel);
    else snareFill(parts.drums, T);
    if (bar < bars - 1) {
      addNote(parts.drums, T + BAR, 432, 49, 90);
      addNote(parts.drums, T + BAR, 120, 36, 96);
    }
  }
  const chance = bars >= 12 ? 0.1 : 0.06;
  for (let bar = firstSafe; bar < lastSafe; bar += 1) {
    if (taken.includes(bar) || bar <= firstSafe + 1) continue;
    if (rng() <= chance) for (const list of harmony) clearFrom(list, bar * BAR + 960, (bar + 1) * BAR);
  }
}
