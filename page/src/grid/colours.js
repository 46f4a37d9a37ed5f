// The colour of a note: a colour the player set for that note, else its letter's colour from the style sheet; the
// fill of pressed keys, compensated in the dark theme for the filter the style sheet puts on every canvas.
import { attempt } from '../core/report.js';
import { noteLetter } from './names.js';

const OVERRIDE_ALPHA = 0.34;
const PLAIN_FILL = 'rgba(0,0,0,1)';
const clamp01 = (x) => Math.min(1, Math.max(0, x));

/** {r, g, b, a} of "#rrggbb" (alpha `hexAlpha`) or of rgb()/rgba() (alpha `defaultAlpha` when it has none). */
export function parseColour(text, { hexAlpha = OVERRIDE_ALPHA, defaultAlpha = 1 } = {}) {
  const s = String(text ?? '').trim();
  const hex = /^#([0-9a-f]{6})$/i.exec(s);
  if (hex) {
    const n = Number.parseInt(hex[1], 16);
    return { r: (n >> 16) & 255, g: (n >> 8) & 255, b: n & 255, a: hexAlpha };
  }
  const fn = /^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*(?:,\s*([\d.]+)\s*)?\)$/i.exec(s);
  if (!fn) return null;
  const [r, g, b] = [fn[1], fn[2], fn[3]].map(Number);
  return { r, g, b, a: fn[4] === undefined ? defaultAlpha : Number(fn[4]) };
}

function rgbToHsl(r, g, b) {
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  if (max === min) return [0, 0, l];
  const d = max - min;
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  const h = max === r ? (g - b) / d + (g < b ? 6 : 0) : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
  return [h * 60, s, l];
}

function hslToRgb(h, s, l) {
  if (s === 0) return [l, l, l];
  const q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const p = 2 * l - q;
  const hue = (t) => {
    const x = t < 0 ? t + 1 : t > 1 ? t - 1 : t;
    if (x < 1 / 6) return p + (q - p) * 6 * x;
    if (x < 1 / 2) return q;
    if (x < 2 / 3) return p + (q - p) * (2 / 3 - x) * 6;
    return p;
  };
  const k = h / 360;
  return [hue(k + 1 / 3), hue(k), hue(k - 1 / 3)];
}

/** Undoes "invert(1) hue-rotate(180deg) contrast(.78) brightness(1.18)": drawn under it, the colour shows as given. */
export function invertBrightnessContrastHue180({ r, g, b }) {
  const [x, y, z] = [r, g, b].map((c) => clamp01((clamp01(c / 255 / 1.18) - 0.5) / 0.78 + 0.5));
  const [h, s, l] = rgbToHsl(x, y, z);
  const rgb = hslToRgb((h + 180) % 360, s, l).map((c) => Math.round(c * 255));
  return { r: 255 - rgb[0], g: 255 - rgb[1], b: 255 - rgb[2] };
}

const letterCache = new WeakMap();

const style = (el) => el?.getAttribute('style') ?? '';
const cls = (el) => el?.getAttribute('class') ?? '';

/**
 * A cache of what the letter colours hang on: the inline styles and classes of the body and the root (the colour
 * menu, the theme). Compared part by part, never joined into a key: a strip draw and every frame's cue ask.
 */
function styleCache(win, caches) {
  const { body, documentElement: root } = win.document;
  const cache = caches.get(win);
  if (
    cache?.root === root &&
    cache.body === body &&
    cache.rootStyle === style(root) &&
    cache.rootClass === cls(root) &&
    cache.bodyStyle === style(body) &&
    cache.bodyClass === cls(body)
  ) {
    return cache;
  }
  const fresh = {
    root,
    body,
    rootStyle: style(root),
    rootClass: cls(root),
    bodyStyle: style(body),
    bodyClass: cls(body),
    entries: new Map(),
  };
  caches.set(win, fresh);
  return fresh;
}

/**
 * The letter's colour from the page's style, read once per style state: a computed-style read after the page's
 * other style writes of a frame costs a style pass, and a strip draw asks for every tile.
 */
function letterColour(win, letter) {
  const cache = styleCache(win, letterCache);
  if (cache.entries.has(letter)) return cache.entries.get(letter);
  const read = (el) =>
    el ? attempt('note colour: style', () => win.getComputedStyle(el).getPropertyValue(`--note${letter}-bg`)) : '';
  const text = String(read(win.document.body) || read(win.document.documentElement) || '').trim();
  const colour = parseColour(text, { hexAlpha: 1 });
  cache.entries.set(letter, colour);
  return colour;
}

/** The note's colour {r, g, b, a}: the player's colour for the key wins, else the letter's; null without either. */
export function noteTileBaseColor(win, note) {
  const key = String(note ?? '')
    .trim()
    .toUpperCase();
  const override = win.__qb_noteTouchOverrides?.[key];
  if (override) {
    const c = parseColour(override, { defaultAlpha: OVERRIDE_ALPHA });
    if (c) return c;
  }
  const letter = noteLetter(key);
  return letter ? letterColour(win, letter) : null;
}

const fillCache = new WeakMap();

/** The fill of a pressed key of `note`; `pulse` is 1.18 while the keys zoom. Kept per style state (the theme is a
 * class of the body) and player's colour: every tile drawn asks, in Play mode on every frame. */
export function pressedKeyFillStyle(win, note, pulse = 1) {
  const cache = styleCache(win, fillCache);
  const id = `${note}|${pulse}|${
    win.__qb_noteTouchOverrides?.[
      String(note ?? '')
        .trim()
        .toUpperCase()
    ] ?? ''
  }`;
  let fill = cache.entries.get(id);
  if (fill === undefined) {
    fill = keyFillOf(win, note, pulse);
    cache.entries.set(id, fill);
  }
  return fill;
}

function keyFillOf(win, note, pulse) {
  const c = noteTileBaseColor(win, note);
  if (!c) return PLAIN_FILL;
  const rgb = win.document.body?.classList.contains('dark') ? invertBrightnessContrastHue180(c) : c;
  const alpha = Math.min(1, 0.85 * (Number(pulse) > 0 ? Number(pulse) : 1));
  return `rgba(${Math.round(rgb.r)},${Math.round(rgb.g)},${Math.round(rgb.b)},${alpha})`;
}

/** A colour record as CSS text. */
export const rgbaText = (c) => `rgba(${c.r},${c.g},${c.b},${c.a ?? 1})`;
