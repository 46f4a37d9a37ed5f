// The Home pictures made ready to show: drawn once at the size the layer shows them, already grey with the
// layers' brightness and contrast, so that a cross-fade frame blends two plain pictures instead of filtering a
// 1536 x 1024 picture on every frame. A picture that cannot be drawn this way is shown as it is and the style
// sheet's filter greys it.

/** grayscale(1) brightness(0.92) contrast(1.02) on RGBA pixels, as the filter functions compute them. */
export function greyPixels(rgba) {
  for (let i = 0; i < rgba.length; i += 4) {
    const lum = 0.2126 * rgba[i] + 0.7152 * rgba[i + 1] + 0.0722 * rgba[i + 2];
    const v = Math.min(255, Math.max(0, 1.02 * 0.92 * lum - 0.01 * 255));
    rgba[i] = v;
    rgba[i + 1] = v;
    rgba[i + 2] = v;
  }
  return rgba;
}

/**
 * The size to draw a w x h picture at for a layer box of boxW x boxH shown at `scale` (its transform) on a screen
 * of `dpr` pixels per CSS pixel: the picture covers the box, so one of its sides fills the box; never enlarged.
 */
export function plainSize(w, h, boxW, boxH, scale, dpr) {
  const s = Math.min(1, Math.max(boxW / w, boxH / h) * scale * dpr);
  if (!(s > 0)) return { w, h };
  return { w: Math.max(1, Math.ceil(w * s)), h: Math.max(1, Math.ceil(h * s)) };
}

/** The horizontal scale of a computed transform ("none" or "matrix(a, b, c, d, e, f)"). */
export function transformScale(transform) {
  const m = /^matrix\(([^,]+),([^,]+),/.exec(String(transform ?? '').replace(/\s+/g, ''));
  if (!m) return 1;
  const scale = Math.hypot(Number(m[1]), Number(m[2]));
  return scale > 0 ? scale : 1;
}

/** Draws the picture `img` grey at the size `layer` shows it; resolves to an object URL of it, or null. */
export async function drawPlain(win, img, layer) {
  const w = img?.naturalWidth;
  const h = img?.naturalHeight;
  if (!(w > 0 && h > 0) || !layer) return null;
  const scale = transformScale(win.getComputedStyle(layer).transform);
  const size = plainSize(w, h, layer.offsetWidth || w, layer.offsetHeight || h, scale, win.devicePixelRatio || 1);
  const canvas = win.document.createElement('canvas');
  canvas.width = size.w;
  canvas.height = size.h;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  if (!ctx || typeof canvas.toBlob !== 'function') return null;
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(img, 0, 0, size.w, size.h);
  const pixels = ctx.getImageData(0, 0, size.w, size.h);
  greyPixels(pixels.data);
  ctx.putImageData(pixels, 0, 0);
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  return blob ? win.URL.createObjectURL(blob) : null;
}
