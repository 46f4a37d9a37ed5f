// Steps of the player (playback/) that areas below it need, the mixer among them: the player hands them over per
// window when it is installed; until then each does nothing (a throw is reported once under the step's window name).
import { handover } from './handover.js';

const player = handover();

/** Hands over the window's player steps: `{ applyLiveMix(), followFromTime(sec) }`. */
export const givePlayerSteps = player.give;

/** Pushes the mixer's levels to the running playback (nothing before the first run). */
export const applyLiveMix = (win) => player.run(win, '__midiMixerApplyLive', 'applyLiveMix');

/** Moves the tiles' follow pointer and highlight to the tile sounding at `sec`. */
export const seqSetFollowFromTime = (win, sec) => player.run(win, 'seqSetFollowFromTime', 'followFromTime', sec);
