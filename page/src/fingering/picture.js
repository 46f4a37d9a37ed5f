// Post-processing of the instrument picture: is it colourful, and its copy without the white around it.
import { DATA, bgImg, onBackgroundLoad } from './chart.js';

const SAMPLE = 64;
const MAX_WHITE_REMOVAL_PIXELS = 420000;

/** Whether the current picture is colourful: null until decided. */
export let bgIsColorful = null;
/** PNG data URL of the current picture without its white surroundings, or null. */
export let bgNoWhiteUrl = null;
let bgNoWhiteImg = null;
let runToken = 0;

/** Colourful: at least 50 pixels that are neither transparent, white nor black, with a mean saturation over 0.18. */
export function isColorfulPixels(rgba) {
  let counted = 0;
  let saturation = 0;
  for (let i = 0; i < rgba.length; i += 4) {
    if (rgba[i + 3] < 10) continue;
    const r = rgba[i] / 255;
    const g = rgba[i + 1] / 255;
    const b = rgba[i + 2] / 255;
    const max = Math.max(r, g, b);
    if ((r > 0.97 && g > 0.97 && b > 0.97) || max < 0.08) continue;
    saturation += (max - Math.min(r, g, b)) / max;
    counted++;
  }
  return counted >= 50 && saturation / counted > 0.18;
}

function isBackgroundWhite(rgba, p) {
  return rgba[p + 3] >= 5 && rgba[p] >= 245 && rgba[p + 1] >= 245 && rgba[p + 2] >= 245;
}

/** Clears (all four channels 0) the white that touches the border of a w x h picture; enclosed white stays. */
export function clearBorderWhite(rgba, w, h) {
  const marked = new Uint8Array(w * h);
  const queue = [];
  const seed = (x, y) => {
    const i = y * w + x;
    if (!marked[i] && isBackgroundWhite(rgba, i * 4)) {
      marked[i] = 1;
      queue.push(i);
    }
  };
  for (let x = 0; x < w; x++) {
    seed(x, 0);
    seed(x, h - 1);
  }
  for (let y = 0; y < h; y++) {
    seed(0, y);
    seed(w - 1, y);
  }
  for (let q = 0; q < queue.length; q++) {
    const x = queue[q] % w;
    const y = (queue[q] - x) / w;
    if (x > 0) seed(x - 1, y);
    if (x < w - 1) seed(x + 1, y);
    if (y > 0) seed(x, y - 1);
    if (y < h - 1) seed(x, y + 1);
  }
  for (const i of queue) rgba.fill(0, i * 4, i * 4 + 4);
  return rgba;
}

function scratch(doc, w, h) {
  const canvas = doc.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  return { canvas, ctx: canvas.getContext('2d', { willReadFrequently: true }) };
}

function pictureIsColorful(doc, img) {
  try {
    const { ctx } = scratch(doc, SAMPLE, SAMPLE);
    ctx.drawImage(img, 0, 0, SAMPLE, SAMPLE);
    return isColorfulPixels(ctx.getImageData(0, 0, SAMPLE, SAMPLE).data);
  } catch {
    /* a picture the canvas may not read (another origin) counts as plain */
    return false;
  }
}

function whiteRemovedCopy(doc, img, w, h) {
  try {
    const { canvas, ctx } = scratch(doc, w, h);
    ctx.drawImage(img, 0, 0, w, h);
    const data = ctx.getImageData(0, 0, w, h);
    clearBorderWhite(data.data, w, h);
    ctx.putImageData(data, 0, 0);
    return canvas.toDataURL('image/png');
  } catch {
    /* a picture the canvas may not read (another origin) keeps its white surroundings */
    return null;
  }
}

function whenIdle(win, fn) {
  if (typeof win.requestIdleCallback === 'function') win.requestIdleCallback(fn, { timeout: 1200 });
  else win.setTimeout(fn, 60);
}

function isDark(win) {
  return Boolean(win.document.body?.classList.contains('dark'));
}

/** On each picture load: decide colourfulness, drop the old copy, repaint; build a new copy when idle. */
export function postProcessBackground(win, repaint) {
  const token = ++runToken;
  const img = bgImg;
  bgIsColorful = pictureIsColorful(win.document, img);
  bgNoWhiteUrl = null;
  bgNoWhiteImg = null;
  repaint();
  const pixels = DATA.W * DATA.H;
  if (!isDark(win) || !bgIsColorful || !(pixels >= 1 && pixels <= MAX_WHITE_REMOVAL_PIXELS)) return;
  whenIdle(win, () => {
    if (token !== runToken) return;
    const url = whiteRemovedCopy(win.document, img, DATA.W, DATA.H);
    if (token !== runToken || !url) return;
    bgNoWhiteUrl = url;
    repaint();
  });
}

export function installPicturePostProcessing(win, repaint) {
  onBackgroundLoad(() => postProcessBackground(win, repaint));
}

/** The image the tiles draw as the picture: the white-removed copy once it has loaded, else the picture. */
export function getBgDrawImage(win) {
  if (bgIsColorful === true && bgNoWhiteUrl) {
    if (!bgNoWhiteImg) {
      bgNoWhiteImg = new win.Image();
      bgNoWhiteImg.src = bgNoWhiteUrl;
    }
    if (bgNoWhiteImg.complete && bgNoWhiteImg.naturalWidth > 0) return bgNoWhiteImg;
  }
  return bgImg;
}
