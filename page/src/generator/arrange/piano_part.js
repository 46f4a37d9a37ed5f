// The optional piano part: comping, a solo, or comping that hands over to the piano in alternate phrases;
// it ends on the tonic chord.
import { __getSongPlan } from '../form.js';
import { buildPianoComp } from '../piano_comp.js';
import { buildPianoSolo } from '../piano_solo.js';
import { addNote, chordTones, clamp, fnv1a, getScaleIntervals, mulberry32, pcToMidi } from '../primitives.js';
import { altSoloWindow, cutAtPhraseBoundaries, isPianoSoloBar } from './alt_solos.js';
import { BAR, SEVENTH_ENDINGS, barOf, intoRange, keepOnly, sortByStartNoteDur } from './notes.js';

function cleanSolo(notes) {
  for (const n of notes) {
    delete n.vib;
    n.note = intoRange(n.note, 55, 88);
    if (typeof n.vel === 'number') n.vel = clamp(n.vel, 40, 115);
  }
  return notes;
}

export function buildPianoPart(cfg, ppq, progression) {
  if (cfg.tracks?.piano !== true || cfg.noPianoAcc) return [];
  const base = cfg.seed >>> 0;
  if (cfg.soloTarget === 'piano') {
    const solo = cleanSolo(buildPianoSolo(cfg, mulberry32(fnv1a(`piano|${base}`)), ppq, progression));
    const plan = cfg.structure === 'song' ? __getSongPlan(cfg) : null;
    if (plan && plan.soloStartBar !== null) {
      keepOnly(solo, (n) => barOf(n.t) >= plan.soloStartBar && barOf(n.t) < plan.soloEndBar);
    }
    return solo;
  }
  if (cfg.soloTarget === 'alt_sax_piano') {
    const plan = cfg._altSoloPlan ?? altSoloWindow(cfg);
    const comp = buildPianoComp(cfg, mulberry32(fnv1a(`pianoComp|${base}`)), ppq, progression);
    const solo = cleanSolo(
      buildPianoSolo({ ...cfg, soloTarget: 'piano' }, mulberry32(fnv1a(`pianoSolo|${base}`)), ppq, progression),
    );
    const part = [
      ...comp.filter((n) => !isPianoSoloBar(plan, barOf(n.t))),
      ...solo.filter((n) => isPianoSoloBar(plan, barOf(n.t))),
    ];
    return sortByStartNoteDur(cutAtPhraseBoundaries(part, plan));
  }
  return buildPianoComp(cfg, mulberry32(fnv1a(`piano|${base}`)), ppq, progression);
}

/** Replaces the piano's last bar by the tonic chord in octave 4, ringing one beat past the end. */
export function endPiano(cfg, piano) {
  if (!piano.length) return;
  const start = (cfg.lengthBars - 1) * BAR;
  keepOnly(piano, (n) => n.t < start);
  const tonic = pcToMidi(cfg.key?.pc ?? 0, 4);
  for (const p of chordTones(tonic, getScaleIntervals(cfg), 1, SEVENTH_ENDINGS.has(cfg.family))) {
    addNote(piano, start, 2400, p, 58);
  }
}
