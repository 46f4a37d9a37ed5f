// The scales page belongs to the scales area, which itself imports the views: the navigation leaves or opens it
// through here. The scales area hands its steps over when it is installed; until then each does nothing.
import { handover } from './handover.js';

const scales = handover();

/** Hands over the window's scales page: `{ exitPractice(), init(), applyLibrary(saxKey) }`. */
export const setScalesView = scales.give;

/** Ends a running scale practice (the viewer leaves the scale). */
export const exitScalePractice = (win) => scales.run(win, 'scales: practice exit', 'exitPractice');

/** Builds the scales page for what is chosen now. */
export const initScalesPage = (win) => scales.run(win, 'scales: page', 'init');

/** Chooses the scale library of the saxophone key `saxKey`. */
export const applyScalesLibraryFor = (win, saxKey) => scales.run(win, 'scales: library', 'applyLibrary', saxKey);
