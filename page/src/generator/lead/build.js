// The lead composer: set-up, the bar loop over the whole song, then the post passes.
import { addNote, sectionOfBar, songRoleOfBar } from './deps.js';
import { composeBar, cadenceFamily } from './bar_loop.js';
import { emptyMotif } from './motifs.js';
import { freshOpening } from './opening.js';
import { leadPatternStyleId, staticPatternInfluence } from './patterns.js';
import { runPostPasses } from './post.js';
import { buildScalePitches } from './register.js';
import { freshPlanning } from './rests.js';
import { buildGrids, leadVelBase } from './rhythm.js';
import { noHookPlan } from './riffs.js';
import { idleRun } from './runs.js';
import { createSetup } from './setup.js';

/** The state one lead build shares between its parts. `options.minOct` is the viewer's lowest octave (3). */
export function createLeadState(cfg, rng, ppq, progression, options = {}) {
  const S = createSetup(cfg, rng, ppq, options);
  const secs = [];
  Object.assign(S, {
    progression: progression ?? [],
    scalePitches: buildScalePitches(S),
    grids: buildGrids(ppq),
    velBase: leadVelBase(cfg),
    patternStyle: leadPatternStyleId(cfg),
    patternInfluence: staticPatternInfluence(cfg),
    motif: emptyMotif(), run: idleRun(), hook: noHookPlan(), theme: null, chorusUses: 0,
    plan: freshPlanning(), opening: freshOpening(S.bars),
    carried: { prev: null, prevPrev: null },
    barState: { fam: S.fam, isChorus: false, phrasePos: 0, isBlues: false, phraseOctLeapDone: false, regTarget: null },
    barWin: { min: S.range.min, max: S.range.max, allowAltissimo: false },
    secOf: (b) => (secs[b] ??= sectionOfBar(cfg, b)),
    roleOf: (b) => songRoleOfBar(cfg, b),
    write: (t, dur, note, vel, vib) => addNote(S.notes, t, dur, note, vel, vib),
  });
  S.cadenceFamily = cadenceFamily(S);
  return S;
}

/** The notes of the bar loop alone, before the post passes. */
export function composeLeadBars(S) {
  for (let b = 0; b < S.bars; b += 1) composeBar(S, b);
  return S.notes;
}

export function buildLead(cfg, rng, ppq, progression, options = {}) {
  const S = createLeadState(cfg, rng, ppq, progression, options);
  composeLeadBars(S);
  runPostPasses(S);
  return S.notes;
}
