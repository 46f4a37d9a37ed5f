// Key regions found on a marker picture: every patch of strong red is a key, numbered from the top down.
export const MAX_CHART_PIXELS = 650000;
export const MAX_CHART_HEIGHT = 2200;
export const MIN_KEY_PIXELS = 60;
/** The most key regions a chart of the largest size holds: each key is a patch of at least 60 pixels. */
export const MAX_KEY_REGIONS = Math.floor(MAX_CHART_PIXELS / MIN_KEY_PIXELS);
const MIN_CHART_WIDTH = 180;
const VIEWER_MARGIN = 24;

/** The widest chart a viewer `viewerWidth` pixels wide shows at `zoom`. */
export function maxChartWidth(viewerWidth, zoom) {
  return Math.max(MIN_CHART_WIDTH, Math.floor((viewerWidth - VIEWER_MARGIN) / Math.max(0.05, zoom)));
}

/** Strong red: darker, paler or orange-tinted reds and the picture's own shading are not markers. */
export function isMarkerRed(r, g, b, a) {
  return a > 40 && r >= 190 && r - g >= 110 && r - b >= 110 && g <= 130 && b <= 130;
}

/**
 * The size an iw x ih picture is drawn at: never enlarged, no wider than the viewer at the zoom, at most 2200 high
 * and at most 650000 pixels.
 */
export function targetSize(iw, ih, { viewerWidth = 800, zoom = 1 } = {}) {
  const maxW = maxChartWidth(viewerWidth, zoom);
  let s = Math.min(1, maxW / iw, MAX_CHART_HEIGHT / ih);
  if (iw * ih * s * s > MAX_CHART_PIXELS) s = Math.sqrt(MAX_CHART_PIXELS / (iw * ih));
  return { scale: s, W: Math.max(1, Math.round(iw * s)), H: Math.max(1, Math.round(ih * s)) };
}

/** Makes every marker-red pixel of an RGBA buffer fully transparent. */
export function clearMarkers(rgba) {
  for (let p = 0; p < rgba.length; p += 4) {
    if (isMarkerRed(rgba[p], rgba[p + 1], rgba[p + 2], rgba[p + 3])) rgba.fill(0, p, p + 4);
  }
  return rgba;
}

function growComponent(red, seen, w, h, start) {
  const pixels = [start];
  seen[start] = 1;
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -1;
  let maxY = -1;
  let sumX = 0;
  let sumY = 0;
  for (let k = 0; k < pixels.length; k++) {
    const i = pixels[k];
    const x = i % w;
    const y = (i - x) / w;
    minX = Math.min(minX, x);
    maxX = Math.max(maxX, x);
    minY = Math.min(minY, y);
    maxY = Math.max(maxY, y);
    sumX += x;
    sumY += y;
    for (const j of [x > 0 ? i - 1 : -1, x < w - 1 ? i + 1 : -1, y > 0 ? i - w : -1, y < h - 1 ? i + w : -1]) {
      if (j >= 0 && red[j] && !seen[j]) {
        seen[j] = 1;
        pixels.push(j);
      }
    }
  }
  return {
    pixels,
    bbox: [minX, minY, maxX, maxY],
    centroid: [sumX / pixels.length, sumY / pixels.length],
    area: pixels.length,
  };
}

/**
 * The keys of a w x h RGBA picture: 4-neighbour patches of marker red of at least 60 pixels, ordered by centroid y,
 * then x, numbered from 0. Each carries its pixel indices for its mask.
 */
export function findKeyRegions(rgba, w, h) {
  const red = new Uint8Array(w * h);
  for (let i = 0; i < red.length; i++) {
    const p = i * 4;
    red[i] = isMarkerRed(rgba[p], rgba[p + 1], rgba[p + 2], rgba[p + 3]) ? 1 : 0;
  }
  const seen = new Uint8Array(w * h);
  const found = [];
  for (let i = 0; i < red.length; i++) {
    if (!red[i] || seen[i]) continue;
    const c = growComponent(red, seen, w, h, i);
    if (c.area >= MIN_KEY_PIXELS) found.push(c);
  }
  found.sort((a, b) => a.centroid[1] - b.centroid[1] || a.centroid[0] - b.centroid[0]);
  return found.map((c, idx) => ({ idx, ...c }));
}

/** The mask of a key: opaque white at its pixels, transparent elsewhere, the size of its box. */
export function keyMaskRgba(region, w) {
  const [x0, y0, x1, y1] = region.bbox;
  const mw = x1 - x0 + 1;
  const rgba = new Uint8ClampedArray(mw * (y1 - y0 + 1) * 4);
  for (const i of region.pixels) {
    const x = i % w;
    const y = (i - x) / w;
    rgba.fill(255, ((y - y0) * mw + (x - x0)) * 4, ((y - y0) * mw + (x - x0)) * 4 + 4);
  }
  return { width: mw, height: y1 - y0 + 1, rgba };
}
