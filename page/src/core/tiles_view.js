// The tiles of a shown sequence are drawn by the sequence area, which itself reads the fingering chart: the fingering
// tools size the canvas and redraw the tiles through here. The sequence area hands its steps over when it is
// installed; until then each does nothing.
import { handover } from './handover.js';

const tiles = handover();

/** Hands over the window's tiles: `{ setCanvasSize(w, h), draw(items), drawSnapWindow(items, idx) }`. */
export const setTilesView = tiles.give;

/** Whether the window shows its chart through the tiles' own canvas sizing. */
export const hasTilesView = tiles.has;

/** Sizes the canvas (and the picture layer) to w x h in the tiles' units. */
export const setTilesCanvasSize = (win, w, h) => tiles.run(win, 'tiles: canvas size', 'setCanvasSize', w, h);

/** Draws every tile of `items` (Learn mode). */
export const drawTiles = (win, items) => tiles.run(win, 'tiles: draw', 'draw', items);

/** Draws the window of tiles around `idx` (Play mode). */
export const drawTilesSnapWindow = (win, items, idx) =>
  tiles.run(win, 'tiles: draw the Play window', 'drawSnapWindow', items, idx);
