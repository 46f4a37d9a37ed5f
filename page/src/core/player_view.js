// The player imports the sequence: the sequence reaches the player's tempo, its follow pointer and the tile it
// stands on through here. The player hands its steps over when it is installed; until then each does nothing.
import { handover } from './handover.js';

const player = handover();

/** Hands over the window's player: `{ setTempo(bpm), followFromTime(sec), focusIdx() }`. */
export const setPlayerView = player.give;

/** Sets the app tempo (clamped; a running piece stops and keeps its place). */
export const setPlayerTempo = (win, bpm) => player.run(win, 'player tempo', 'setTempo', bpm);

/** Points the sequence's follow at the tile playing at `sec`. */
export const followPlayerFromTime = (win, sec) => player.run(win, 'player follow', 'followFromTime', sec);

/** The tile the viewer should stand on for the player's state (-1 with no tiles); undefined without the player. */
export const playerFocusIdx = (win) => player.run(win, 'player focus', 'focusIdx');
