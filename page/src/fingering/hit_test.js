// Which key a click on the chart lands on: the first region whose box holds the point and whose mask is opaque there.
import { imageSettled } from './chart.js';

const OPAQUE_ABOVE = 20;
const decoded = new WeakMap(); // mask image -> { w, h, alpha }

/** The chart point (native pixels) of a click, undoing the zoom: client offset scaled by canvas over shown size. */
export function chartPoint(clientX, clientY, rect, width, height) {
  return {
    x: ((clientX - rect.left) * width) / (rect.width || width),
    y: ((clientY - rect.top) * height) / (rect.height || height),
  };
}

/**
 * The idx of the hit region, or null. `maskAt(region)` answers the decoded mask { w, h, alpha } or null while the
 * mask has not loaded (such a region is hit anywhere inside its box).
 */
export function hitRegion(regionList, maskAt, x, y) {
  for (const r of regionList) {
    const [x0, y0, x1, y1] = r.bbox;
    if (x < x0 || x > x1 || y < y0 || y > y1) continue;
    const mask = maskAt(r);
    if (!mask) return r.idx;
    const mx = Math.floor(x - x0);
    const my = Math.floor(y - y0);
    if (mx < 0 || my < 0 || mx >= mask.w || my >= mask.h) continue;
    if (mask.alpha[my * mask.w + mx] > OPAQUE_ABOVE) return r.idx;
  }
  return null;
}

/** The alpha plane of a loaded mask image, read once at its own size; null while it has not loaded. */
export function decodeMask(doc, img) {
  if (!imageSettled(img) || !(img.naturalWidth > 0)) return null;
  const known = decoded.get(img);
  if (known && known.src === img.src) return known;
  const w = img.naturalWidth;
  const h = img.naturalHeight;
  const canvas = doc.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  ctx.drawImage(img, 0, 0);
  const rgba = ctx.getImageData(0, 0, w, h).data;
  const alpha = new Uint8Array(w * h);
  for (let i = 0; i < alpha.length; i++) alpha[i] = rgba[i * 4 + 3];
  const mask = { src: img.src, w, h, alpha };
  decoded.set(img, mask);
  return mask;
}
