// The dark theme's look of a canvas. The style sheet turns every canvas's pixels through DARK_CANVAS_FILTER; a canvas
// that is repainted while a piece plays (the tiles, the Play strip) carries OWN_DARK_CLASS instead and is drawn with
// that look already in its pixels: without a GPU the web view filters a filtered canvas's whole box again on each
// repaint, into fresh memory.

export const DARK_CANVAS_FILTER = 'invert(1) hue-rotate(180deg) contrast(0.78) brightness(1.18)';
export const OWN_DARK_CLASS = 'tvOwnDark';

// hue-rotate(180deg) as the colour matrix the filter uses (rows: red, green, blue out).
const HUE_180 = [-0.574, 1.43, 0.144, 0.426, 0.43, 0.144, 0.426, 1.43, -0.856];
const CONTRAST = 0.78;
const BRIGHTNESS = 1.18;
const unit = (x) => (x < 0 ? 0 : x > 1 ? 1 : x);
/** A channel after the hue step, through contrast and brightness, as 0-255. */
const finish = (c) => Math.round(unit(((unit(c) - 0.5) * CONTRAST + 0.5) * BRIGHTNESS) * 255);

/** [r, g, b] (0-255) of a colour as DARK_CANVAS_FILTER shows it: each step in sRGB, clamped as the filter clamps. */
export function darkLookRgb(r, g, b) {
  const [ir, ig, ib] = [1 - r / 255, 1 - g / 255, 1 - b / 255];
  const m = HUE_180;
  return [m[0] * ir + m[1] * ig + m[2] * ib, m[3] * ir + m[4] * ig + m[5] * ib, m[6] * ir + m[7] * ig + m[8] * ib].map(
    finish,
  );
}

/** The colour that DARK_CANVAS_FILTER shows as [r, g, b] (0-255): drawn before the look is put into the pixels, it
 * comes out as itself (within the filter's range, which has no channel below 33). */
export function undoDarkLookRgb(r, g, b) {
  const [x, y, z] = [r, g, b].map((c) => unit((unit(c / 255 / BRIGHTNESS) - 0.5) / CONTRAST + 0.5));
  const m = HUE_180;
  return [m[0] * x + m[1] * y + m[2] * z, m[3] * x + m[4] * y + m[5] * z, m[6] * x + m[7] * y + m[8] * z].map((c) =>
    Math.round((1 - unit(c)) * 255),
  );
}

let table = null;

/** The filter's look over RGBA pixels (not premultiplied, as getImageData gives them), in place; alpha is kept. */
export function darkenPixels(data) {
  // Each output channel is a clamped sum of one term per input channel: the terms are tabled per channel value.
  if (!table) {
    table = new Float32Array(9 * 256);
    for (let v = 0; v < 256; v += 1) for (let i = 0; i < 9; i += 1) table[i * 256 + v] = HUE_180[i] * (1 - v / 255);
  }
  const t = table;
  // Pictures come in runs of one colour (the label band, flat areas): a run is computed once. The loop takes no
  // array apart: it mostly runs once per page, before the engine has compiled it.
  let r0 = -1;
  let g0 = -1;
  let b0 = -1;
  let r1 = 0;
  let g1 = 0;
  let b1 = 0;
  for (let p = 0; p < data.length; p += 4) {
    if (data[p + 3] === 0) continue;
    const r = data[p];
    const g = data[p + 1];
    const b = data[p + 2];
    if (r !== r0 || g !== g0 || b !== b0) {
      r0 = r;
      g0 = g;
      b0 = b;
      r1 = finish(t[r] + t[256 + g] + t[512 + b]);
      g1 = finish(t[768 + r] + t[1024 + g] + t[1280 + b]);
      b1 = finish(t[1536 + r] + t[1792 + g] + t[2048 + b]);
    }
    data[p] = r1;
    data[p + 1] = g1;
    data[p + 2] = b1;
  }
  return data;
}

/**
 * Turns a few small pictures of its own: the first tiles of a piece are turned once, mostly before the script engine
 * has compiled the loop, several times slower than later; a page calls this while it is idle, before that. Answers
 * the pixels turned.
 */
export function warmDarkLook(passes = 6, pixels = 2048) {
  const data = new Uint8ClampedArray(pixels * 4);
  for (let k = 0; k < passes; k += 1) {
    // Every pixel a new colour, so that no run is taken as one.
    for (let i = 0; i < data.length; i += 1) data[i] = i % 4 === 3 ? 255 : (i * 37 + k * 11 + (i >> 5)) & 255;
    darkenPixels(data);
  }
  return passes * pixels;
}

/**
 * The 2D context of a canvas whose pixels darkenCanvas will turn: kept in memory the script reads, so that the read
 * back is a copy rather than a fetch from the graphics side each time.
 */
export function darkenableContext(canvas) {
  return canvas.getContext('2d', { willReadFrequently: true });
}

/** Puts the filter's look into the pixels of a whole canvas (an offscreen picture drawn once and kept). */
export function darkenCanvas(canvas) {
  const ctx = darkenableContext(canvas);
  if (!ctx || !canvas.width || !canvas.height) return canvas;
  const image = ctx.getImageData(0, 0, canvas.width, canvas.height);
  darkenPixels(image.data);
  ctx.putImageData(image, 0, 0);
  return canvas;
}

/** True when what is drawn on `canvas` must carry the dark look itself: dark theme, and no filter on that canvas. */
export function drawsOwnDark(win, canvas) {
  return Boolean(win.document.body?.classList.contains('dark') && canvas?.classList?.contains(OWN_DARK_CLASS));
}
