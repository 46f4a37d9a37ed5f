// Steps of the practice tools (practice/) that the player needs as it runs: the A-B loop and the timing cues. The
// practice tools import the player, so they hand their steps over per window when installed; until then each does
// nothing (a throw is reported once under the step's window name).
import { handover } from './handover.js';

const loop = handover();
const cues = handover();

/** Hands over the window's loop steps: `{ boundsSec(durSec), jumpToStartIfNeeded(curSec, durSec), updateUI() }`. */
export const giveLoopSteps = loop.give;

/** Hands over the window's timing-cue steps: `{ updatePrehit(curSec), hidePrehit(), recolorLaser() }`. */
export const giveCueSteps = cues.give;

/** The loop's bounds in seconds of a piece of `durSec`: `{ startSec, endSec }`. */
export const loopBoundsSec = (win, durSec) => loop.run(win, '__loopGetBoundsSec', 'boundsSec', durSec);

/** Jumps back to the loop's start when `curSec` reached its end: whether it jumped. */
export const loopJumpToStartIfNeeded = (win, curSec, durSec) =>
  loop.run(win, 'loopJumpToStartIfNeeded', 'jumpToStartIfNeeded', curSec, durSec);

/** Shows the loop's points and state in the player bar. */
export const updateLoopUI = (win) => loop.run(win, 'updateLoopUI', 'updateUI');

/** Moves the pre-hit cue to the playhead at `curSec`. */
export const updatePrehitCue = (win, curSec) => cues.run(win, '__tvUpdateSeqPrehitCue', 'updatePrehit', curSec);

/** Hides the pre-hit cue. */
export const hidePrehitCue = (win) => cues.run(win, 'hideSeqPrehitCue', 'hidePrehit');

/** Gives the laser particles the colours of the note now shown. */
export const recolorLaserParticles = (win) => cues.run(win, '__tvRecolorLaserParticles', 'recolorLaser');
