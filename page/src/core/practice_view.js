// The practice tools (A-B loop, Play mode effects, the count-down restart) import the sequence and the language:
// the sequence and the language switch reach them through here. The practice area hands each over when it installs
// that tool; until then each does nothing.
import { handover } from './handover.js';

const loop = handover();
const effects = handover();
const restart = handover();

/** Hands over the window's loop controls: `{ update() }`. */
export const setLoopView = loop.give;

/** Shows the loop's controls and markers for the loop and the piece now loaded. */
export const updateLoopView = (win) => loop.run(win, 'loop controls', 'update');

/** Hands over the window's Play mode effects: `{ clear() }`. */
export const setPlayModeEffects = effects.give;

/** Ends the Play mode's passing effects (pulses, flashes) at once. */
export const clearPlayModeEffects = (win) => effects.run(win, 'Play mode effects', 'clear');

/** Hands over the window's count-down restart: `{ restart(opts) }`. */
export const setCountdownRestart = restart.give;

/** Starts the piece again after a count-down: `opts` { trackIdx, source, force }. */
export const restartWithCountdown = (win, opts) => restart.run(win, 'restart with count-down', 'restart', opts);
