// The sequence canvas is laid out in canvas units (its box before the zoom's scale) while its pixels follow what
// the viewer shows: units x zoom x device pixels, never more than one pixel per unit. A canvas at a small zoom
// thus holds the viewer's pixels, not the zoom's inverse squared. Readers of the canvas's size in units ask
// `canvasUnits`; its `width` and `height` are pixels.

const sizes = new WeakMap();

/** The canvas's size in canvas units and its pixels per unit `k`. */
export function canvasUnits(cv) {
  return sizes.get(cv) ?? { w: cv.width, h: cv.height, k: 1 };
}

/** Pixels per canvas unit at zoom `z` on a screen of `dpr` device pixels per CSS pixel. */
export function pixelScale(z, dpr) {
  const zoom = Number.isFinite(z) && z > 0 ? z : 1;
  const ratio = Number.isFinite(dpr) && dpr > 0 ? dpr : 1;
  return Math.min(1, Math.max(0.05, zoom * ratio));
}

/**
 * Sizes `cv` to w x h units at k pixels per unit (pixels only where they differ: a resize clears the canvas) and
 * leaves its context drawing in units. True when its pixels changed size (and were cleared).
 */
export function sizeCanvas(cv, w, h, k = 1) {
  const pw = Math.max(1, Math.ceil(w * k));
  const ph = Math.max(1, Math.ceil(h * k));
  const resized = cv.width !== pw || cv.height !== ph;
  if (cv.width !== pw) cv.width = pw;
  if (cv.height !== ph) cv.height = ph;
  const cssW = k === 1 ? '' : `${w}px`;
  const cssH = k === 1 ? '' : `${h}px`;
  if (cv.style.width !== cssW) cv.style.width = cssW;
  if (cv.style.height !== cssH) cv.style.height = cssH;
  sizes.set(cv, { w, h, k });
  cv.getContext('2d')?.setTransform(k, 0, 0, k, 0, 0);
  return resized;
}
