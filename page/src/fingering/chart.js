// The instrument chart record and the caches derived from it: region copies, the index map and the pictures.
import { BUILTIN_CHART } from './builtin_chart.js';

export function copyRegion(r) {
  return {
    ...r,
    bbox: Array.isArray(r.bbox) ? [...r.bbox] : r.bbox,
    centroid: Array.isArray(r.centroid) ? [...r.centroid] : r.centroid,
  };
}

/** The one chart record: never replaced, its fields are overwritten in place when another instrument is applied. */
export const DATA = {
  background: BUILTIN_CHART.background,
  W: BUILTIN_CHART.W,
  H: BUILTIN_CHART.H,
  regions: BUILTIN_CHART.regions.map(copyRegion),
};

/** Copies of DATA.regions, in order; the same array object throughout. */
export const regions = [];
/** Region idx -> its record in `regions`. */
export const idxToRegion = new Map();
/** Region idx -> image element of its mask. */
export const maskImgs = new Map();
/** Image element of the instrument picture; created by the first background load. */
export let bgImg = null;

let makeImage = null;
let pictureLoads = 0;

/** Counts the loads of the chart's pictures: it moves whenever a mask or the instrument picture takes a new source, so
 * that what is drawn from them can be kept by it without reading a source back (each read of an image's `src` makes
 * a new absolute URL string). */
export function pictureGeneration() {
  return pictureLoads;
}
const backgroundLoadListeners = [];

/** Sets how image elements are made (none until the page installs the chart: caches then hold no pictures). */
export function setImageMaker(fn) {
  makeImage = fn;
}

/** `fn` runs on every load of the instrument picture. */
export function onBackgroundLoad(fn) {
  backgroundLoadListeners.push(fn);
}

export function refillRegionCaches() {
  regions.length = 0;
  for (const r of DATA.regions) regions.push(copyRegion(r));
  idxToRegion.clear();
  for (const r of regions) idxToRegion.set(r.idx, r);
}

export function reloadMasks() {
  pictureLoads += 1;
  maskImgs.clear();
  if (!makeImage) return;
  for (const r of regions) {
    const img = makeImage();
    img.src = r.maskDataUrl;
    maskImgs.set(r.idx, img);
  }
}

export function reloadBackground() {
  if (!makeImage) return;
  pictureLoads += 1;
  if (!bgImg) {
    bgImg = makeImage();
    bgImg.addEventListener('load', () => {
      for (const fn of backgroundLoadListeners) fn();
    });
  }
  bgImg.src = DATA.background;
}

/** True once an image has finished loading, a failed load included. */
export function imageSettled(img) {
  return Boolean(img && img.complete);
}

/** True when an image can be drawn: loaded without failure. */
export function imageDrawable(img) {
  return Boolean(img && img.complete && img.naturalWidth > 0);
}

refillRegionCaches();
