// Saxophone and piano taking turns: the solo window in 4-bar phrases, the merged lead and soft saxophone pads
// behind the piano's phrases.
import { __getSongPlan } from '../form.js';
import { callBuilder } from '../hooks.js';
import { addNote, buildScaleIntervals, chordTones, fnv1a, mulberry32, pcToMidi } from '../primitives.js';
import { BAR, barOf, endHeldNotesAt, introOutroBars, intoRange, sortByStartNoteDur } from './notes.js';

const PAD_SEVENTHS = new Set(['JAZZ_SWING', 'JAZZ_LATIN', 'JAZZ_FUSION', 'RNB', 'LOFI']);

/** The window of alternating solos: after the intro and before the outro, or the song form's solo section. */
export function altSoloWindow(cfg) {
  const bars = cfg.lengthBars;
  const { intro, outro } = introOutroBars(bars);
  let startBar = intro;
  let endBar = Math.max(startBar, bars - outro);
  const plan = cfg.structure === 'song' ? __getSongPlan(cfg) : null;
  if (plan && plan.soloStartBar !== null) {
    startBar = plan.soloStartBar;
    endBar = plan.soloEndBar;
  }
  return { startBar, endBar, phraseBars: 4 };
}

export const inWindow = (plan, bar) => bar >= plan.startBar && bar < plan.endBar;

export function isPianoSoloBar(plan, bar) {
  return inWindow(plan, bar) && Math.floor((bar - plan.startBar) / plan.phraseBars) % 2 === 1;
}

/** Cuts every note crossing a phrase start (phrases 1, 2, ... of the window) at the first one, to at least 30 ticks. */
export function cutAtPhraseBoundaries(notes, plan) {
  const bounds = [];
  for (let b = plan.startBar + plan.phraseBars; b < plan.endBar; b += plan.phraseBars) bounds.push(b * BAR);
  for (const n of notes) {
    const cross = bounds.find((at) => n.t < at && n.t + n.dur > at);
    if (cross !== undefined) n.dur = Math.max(30, cross - n.t);
  }
  return notes;
}

function padPitch(cfg, progression, bar, draw) {
  const tones = chordTones(
    pcToMidi(cfg.key?.pc ?? 0, 4),
    buildScaleIntervals(cfg.key?.mode || 'minor'),
    progression[bar] || 1,
    PAD_SEVENTHS.has(cfg.family),
  );
  const [c0] = tones;
  const c1 = tones[1] ?? c0;
  const c2 = tones[2] ?? c0;
  const c3 = tones[3] ?? c2;
  const choice = [c1, c2, c2, c1, c3, c2, c1, c0, c2, c1];
  return intoRange(choice[Math.floor(draw * choice.length)], 58, 78);
}

/** Soft held saxophone notes on some of the piano's solo bars. */
export function saxPads(cfg, progression, plan) {
  const rng = mulberry32(fnv1a(`saxPad|${cfg.seed >>> 0}`));
  const pads = [];
  let coveredTo = plan.startBar;
  for (let bar = plan.startBar; bar < plan.endBar; bar += 1) {
    if (!isPianoSoloBar(plan, bar) || bar < coveredTo) continue;
    if (rng() >= 0.36) continue;
    const d = rng();
    const late = d < 0.1 ? 480 : d < 0.18 ? 960 : 0;
    const phraseEnd = plan.startBar + (Math.floor((bar - plan.startBar) / plan.phraseBars) + 1) * plan.phraseBars;
    const hold = Math.min(rng() < 0.2 ? 2 : 1, phraseEnd - bar, plan.endBar - bar);
    const pitch = padPitch(cfg, progression, bar, rng());
    const vel = 48 + Math.floor(rng() * 18);
    addNote(pads, bar * BAR + late, hold * BAR - late - 10, pitch, vel);
    coveredTo = bar + hold;
  }
  return pads;
}

/**
 * The lead of alternating solos: a normal line outside the window, the solo line in the saxophone's phrases,
 * pads in the piano's phrases. Stores the window on the configuration as `_altSoloPlan`.
 */
export function alternateSolos(cfg, ppq, progression, onPadFailure) {
  const plan = altSoloWindow(cfg);
  cfg._altSoloPlan = plan;
  const base = cfg.seed >>> 0;
  const normal = callBuilder(
    'lead',
    { ...cfg, _forceLeadSolo: false, soloTarget: null },
    mulberry32(fnv1a(`leadN|${base}`)),
    ppq,
    progression,
  );
  const solo = callBuilder(
    'lead',
    { ...cfg, _forceLeadSolo: true, soloTarget: 'lead' },
    mulberry32(fnv1a(`leadS|${base}`)),
    ppq,
    progression,
  );
  const lead = [
    ...normal.filter((n) => !inWindow(plan, barOf(n.t))),
    ...solo.filter((n) => inWindow(plan, barOf(n.t)) && !isPianoSoloBar(plan, barOf(n.t))),
  ];
  // the saxophone plays one line: a note held into or out of the window ends where the other line's next note starts
  endHeldNotesAt(lead, plan.startBar * BAR);
  endHeldNotesAt(lead, plan.endBar * BAR);
  try {
    lead.push(...saxPads(cfg, progression, plan));
  } catch (error) {
    onPadFailure(error);
  }
  return sortByStartNoteDur(cutAtPhraseBoundaries(lead, plan));
}
