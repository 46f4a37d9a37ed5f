// The Home pictures made ready to show: each is drawn once as its frame shows it (covering the layer, at the
// layer's background position and scale), grey with the layers' brightness and contrast, and faded in from the
// left edge as the frame's mask fades it, at the frame's size in screen pixels. A cross-fade frame then blends two
// plain pictures drawn one to one, instead of scaling, filtering and masking a 1536 x 1024 picture on every frame.
// A picture that cannot be drawn this way is shown as it is: the style sheet's filter greys it and the frame is
// masked (frameMask).

/** The frame's fade from its left edge: [fraction of the width, opacity], straight lines between. */
export const MASK_STOPS = Object.freeze([
  [0, 0],
  [0.06, 0.25],
  [0.14, 0.65],
  [0.22, 1],
]);

/** The mask of a frame showing an original picture, as a CSS image. */
export const frameMask = () =>
  `linear-gradient(90deg, ${MASK_STOPS.map(([at, a]) => `rgba(0,0,0,${a}) ${Math.round(at * 100)}%`).join(', ')})`;

/**
 * The grey of the copy, the layers' filter grayscale(1) brightness(0.92) contrast(1.02) within a level or two, drawn
 * by the canvas over the picture without reading its pixels back: each step fills the canvas with a colour under a
 * blend mode. With the channels multiplied by the weights of the filters' luminance over those of the `saturation`
 * blend (0.3, 0.59, 0.11), that blend's grey is 0.825 times the filters' luminance; `color-dodge` by a constant c
 * multiplies by 1 / (1 - c), up to the brightness and contrast's 0.9384, and the `difference` from 3 takes their
 * offset of -0.01 (the few greys darker than 3 come out as 3 - v instead of 0).
 */
export const GREY_STEPS = Object.freeze([
  ['multiply', 'rgb(149, 255, 138)'],
  ['saturation', 'rgb(0, 0, 0)'],
  ['color-dodge', 'rgb(31, 31, 31)'],
  ['difference', 'rgb(3, 3, 3)'],
]);

/** The horizontal scale of a computed transform ("none" or "matrix(a, b, c, d, e, f)"). */
export function transformScale(transform) {
  const m = /^matrix\(([^,]+),([^,]+),/.exec(String(transform ?? '').replace(/\s+/g, ''));
  if (!m) return 1;
  const scale = Math.hypot(Number(m[1]), Number(m[2]));
  return scale > 0 ? scale : 1;
}

/**
 * Where a w x h picture lands in the frame, in CSS pixels of the frame: the layer box `box` (x, y, w, h in the
 * frame) covered by the picture at `position` (percentages), then scaled by `scale` about `origin` (pixels of
 * the layer box).
 */
export function placement(w, h, box, { position = '50% 50%', scale = 1, origin = '' } = {}) {
  // self-contained: the copies' worker runs it too (rotator_copy_worker.js)
  const pair = (text, fallback) => {
    const parts = String(text ?? '')
      .trim()
      .split(/\s+/)
      .map(parseFloat);
    return [Number.isFinite(parts[0]) ? parts[0] : fallback, Number.isFinite(parts[1]) ? parts[1] : fallback];
  };
  const cover = Math.max(box.w / w, box.h / h);
  const [px, py] = pair(position, 50);
  const [ox, oy] = pair(origin, NaN).map((v, i) => (Number.isFinite(v) ? v : (i ? box.h : box.w) / 2));
  const cx = box.x + ox;
  const cy = box.y + oy;
  return {
    x: cx + scale * (box.x + ((box.w - w * cover) * px) / 100 - cx),
    y: cy + scale * (box.y + ((box.h - h * cover) * py) / 100 - cy),
    w: scale * w * cover,
    h: scale * h * cover,
  };
}

/** How `layer` shows an original picture (its box in the frame, background position, transform). */
export function layerGeometry(win, layer) {
  const plain = layer.classList.contains('is-plain');
  layer.classList.remove('is-plain'); // read and put back before anything is painted
  const cs = win.getComputedStyle(layer);
  const geo = {
    box: { x: layer.offsetLeft, y: layer.offsetTop, w: layer.offsetWidth, h: layer.offsetHeight },
    look: { position: cs.backgroundPosition, scale: transformScale(cs.transform), origin: cs.transformOrigin },
  };
  layer.classList.toggle('is-plain', plain);
  return geo;
}

/** The size of the frame in screen pixels, or null while it has none. */
export function frameSize(win, frame) {
  const dpr = win.devicePixelRatio || 1;
  const w = Math.round((frame?.clientWidth ?? 0) * dpr);
  const h = Math.round((frame?.clientHeight ?? 0) * dpr);
  return w > 0 && h > 0 ? { w, h, dpr } : null;
}

/** Draws the picture `img` as `layer` shows it in `frame`; resolves to {canvas, w, h} of the copy, or null. The
 * canvas itself is shown: no image is encoded and decoded again. A canvas given (`onto`) is drawn over, its pixels
 * kept when it has the size already. */
export async function drawPlain(win, img, layer, frame, onto = null) {
  const w = img?.naturalWidth;
  const h = img?.naturalHeight;
  const size = frameSize(win, frame);
  if (!(w > 0 && h > 0) || !layer || !size) return null;
  const { box, look } = layerGeometry(win, layer);
  if (!(box.w > 0 && box.h > 0)) return null;
  const at = placement(w, h, box, look);
  const canvas = onto ?? win.document.createElement('canvas');
  if (canvas.width !== size.w) canvas.width = size.w;
  if (canvas.height !== size.h) canvas.height = size.h;
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  paintCopy(ctx, img, at, size);
  return { canvas, w: size.w, h: size.h };
}

/**
 * Paints the copy of `source` (a picture w x h placed at `at`, CSS pixels of the frame) on `ctx`, a canvas of
 * `size` (screen pixels): drawn, greyed and masked. Self-contained: the copies' worker runs it too.
 */
export function paintCopy(ctx, source, at, size, greySteps = GREY_STEPS, maskStops = MASK_STOPS) {
  ctx.globalCompositeOperation = 'source-over';
  ctx.clearRect(0, 0, size.w, size.h);
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(source, at.x * size.dpr, at.y * size.dpr, at.w * size.dpr, at.h * size.dpr);
  for (const [mode, colour] of greySteps) {
    ctx.globalCompositeOperation = mode;
    ctx.fillStyle = colour;
    ctx.fillRect(0, 0, size.w, size.h);
  }
  // the mask as a gradient across the canvas, applied by `destination-in`
  const gradient = ctx.createLinearGradient(0, 0, size.w, 0);
  for (const [x, a] of maskStops) gradient.addColorStop(x, `rgba(0, 0, 0, ${a})`);
  ctx.globalCompositeOperation = 'destination-in';
  ctx.fillStyle = gradient;
  ctx.fillRect(0, 0, size.w, size.h);
  ctx.globalCompositeOperation = 'source-over';
}

/** A second canvas showing the same copy (one element cannot sit on both layers). */
export function twinCanvas(win, canvas) {
  const twin = win.document.createElement('canvas');
  twin.width = canvas.width;
  twin.height = canvas.height;
  twin.getContext('2d')?.drawImage(canvas, 0, 0);
  return twin;
}
