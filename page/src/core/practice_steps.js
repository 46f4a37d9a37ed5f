// Steps of the practice tools (practice/) that the player, the sequence and the language switch need: the A-B loop,
// the timing cues, the Play mode's effects and the count-down restart. The practice tools import those areas, so
// they hand their steps over per window when installed; until then each does nothing (a throw is reported once under
// the step's label).
import { handover } from './handover.js';

const loop = handover();
const cues = handover();
const effects = handover();
const restart = handover();

/** Hands over the window's loop steps: `{ boundsSec(durSec), jumpToStartIfNeeded(curSec, durSec), updateUI() }`. */
export const giveLoopSteps = loop.give;

/** Hands over the window's timing-cue steps: `{ updatePrehit(curSec), hidePrehit(), recolorLaser() }`. */
export const giveCueSteps = cues.give;

/** The loop's bounds in seconds of a piece of `durSec`: `{ startSec, endSec }`. */
export const loopBoundsSec = (win, durSec) => loop.run(win, '__loopGetBoundsSec', 'boundsSec', durSec);

/** Jumps back to the loop's start when `curSec` reached its end: whether it jumped. */
export const loopJumpToStartIfNeeded = (win, curSec, durSec) =>
  loop.run(win, 'loopJumpToStartIfNeeded', 'jumpToStartIfNeeded', curSec, durSec);

/** Shows the loop's points, state and markers in the player bar for the piece now loaded. */
export const updateLoopUI = (win) => loop.run(win, 'updateLoopUI', 'updateUI');

/** Moves the pre-hit cue to the playhead at `curSec`. */
export const updatePrehitCue = (win, curSec) => cues.run(win, '__tvUpdateSeqPrehitCue', 'updatePrehit', curSec);

/** Hides the pre-hit cue. */
export const hidePrehitCue = (win) => cues.run(win, 'hideSeqPrehitCue', 'hidePrehit');

/** Gives the laser particles the colours of the note now shown. */
export const recolorLaserParticles = (win) => cues.run(win, '__tvRecolorLaserParticles', 'recolorLaser');

/** Hands over the window's Play mode effects: `{ clear() }`. */
export const setPlayModeEffects = effects.give;

/** Ends the Play mode's passing effects (pulses, flashes) at once. */
export const clearPlayModeEffects = (win) => effects.run(win, 'Play mode effects', 'clear');

/** Hands over the window's count-down restart: `{ restart(opts) }`. */
export const setCountdownRestart = restart.give;

/** Starts the piece again after a count-down: `opts` { trackIdx, source, force }. */
export const restartWithCountdown = (win, opts) => restart.run(win, 'restart with count-down', 'restart', opts);
