// The sequence canvas is laid out in canvas units (its box before the zoom's scale) while its pixels follow what
// the viewer shows: units x zoom x device pixels, never more than one pixel per unit. A canvas at a small zoom
// thus holds the viewer's pixels, not the zoom's inverse squared. Below 100 % its box, too, is laid out at the size
// it shows (units x zoom CSS pixels) and the zoom's scale is what is left: the web view paints a box, and filters
// it (the dark theme's filter), at its own size before the scale, and a 4700 x 3300 box at 24 % held the page's
// thread for seconds a frame. Readers of the canvas's size in units ask `canvasUnits`; its `width` and `height` are
// pixels.
import { setBoxScale } from '../core/zoom.js';

const sizes = new WeakMap();

/** The canvas's size in canvas units, its pixels per unit `k` and the CSS pixels per unit of its box `box`. */
export function canvasUnits(cv) {
  return sizes.get(cv) ?? { w: cv.width, h: cv.height, k: 1, box: 1 };
}

/** Pixels per canvas unit at zoom `z` on a screen of `dpr` device pixels per CSS pixel. */
export function pixelScale(z, dpr) {
  const zoom = Number.isFinite(z) && z > 0 ? z : 1;
  const ratio = Number.isFinite(dpr) && dpr > 0 ? dpr : 1;
  return Math.min(1, Math.max(0.05, zoom * ratio));
}

/** CSS pixels per canvas unit of the canvas's box at zoom `z`: the zoom below 100 %, else 1 (the scale does the rest). */
export function boxScale(z) {
  return Number.isFinite(z) && z > 0 ? Math.min(1, z) : 1;
}

/**
 * Sizes `cv` to w x h units at k pixels per unit (pixels only where they differ: a resize clears the canvas), its box
 * at `box` CSS pixels per unit, and leaves its context drawing in units. True when its pixels changed size (and were
 * cleared). The caller scales the box to the zoom again when `box` changed (core/zoom.js).
 */
export function sizeCanvas(cv, w, h, k = 1, box = 1) {
  const pw = Math.max(1, Math.ceil(w * k));
  const ph = Math.max(1, Math.ceil(h * k));
  const resized = cv.width !== pw || cv.height !== ph;
  if (cv.width !== pw) cv.width = pw;
  if (cv.height !== ph) cv.height = ph;
  const natural = k === 1 && box === 1;
  const cssW = natural ? '' : `${Number((w * box).toFixed(3))}px`;
  const cssH = natural ? '' : `${Number((h * box).toFixed(3))}px`;
  if (cv.style.width !== cssW) cv.style.width = cssW;
  if (cv.style.height !== cssH) cv.style.height = cssH;
  sizes.set(cv, { w, h, k, box });
  setBoxScale(cv, box);
  cv.getContext('2d')?.setTransform(k, 0, 0, k, 0, 0);
  return resized;
}
