// Steps of the player (playback/) that areas below it need, the mixer and the sequence among them: the player hands
// them over per window when it is installed; until then each does nothing (a throw is reported once under the step's
// label).
import { handover } from './handover.js';

const player = handover();

/** Hands over the window's player steps: `{ applyLiveMix(), followFromTime(sec), setTempo(bpm), focusIdx() }`. */
export const givePlayerSteps = player.give;

/** Pushes the mixer's levels to the running playback (nothing before the first run). */
export const applyLiveMix = (win) => player.run(win, '__midiMixerApplyLive', 'applyLiveMix');

/** Moves the tiles' follow pointer and highlight to the tile sounding at `sec`. */
export const seqSetFollowFromTime = (win, sec) => player.run(win, 'seqSetFollowFromTime', 'followFromTime', sec);

/** Sets the app tempo (clamped; a running piece stops and keeps its place). */
export const setPlayerTempo = (win, bpm) => player.run(win, 'player tempo', 'setTempo', bpm);

/** The tile the viewer should stand on for the player's state (-1 with no tiles); undefined without the player. */
export const playerFocusIdx = (win) => player.run(win, 'player focus', 'focusIdx');
