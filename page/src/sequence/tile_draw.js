// Drawing one tile: the instrument picture, a faint tint of the note's colour, the pressed keys cut to their
// masks, and the label band with the note's name.
import { attempt, report } from '../core/report.js';
import { DATA, idxToRegion, imageDrawable, maskImgs, pictureGeneration } from '../fingering/chart.js';
import { regionsOfNote } from '../fingering/binding.js';
import { LABEL_H } from './layout.js';
import { tileKeyScale } from './pulse.js';
import { canvasUnits } from './canvas_units.js';
import { drawingOver } from './paint.js';
import { burnsNow, drawBurn } from './burn.js';
import { normalizeNoteKey } from '../fingering/note_key.js';
import { getBgDrawImage } from '../fingering/picture.js';
import { darkenCanvas, darkenableContext, drawsOwnDark, undoDarkLookRgb } from '../core/dark_look.js';
import { gridNoteColour, gridNoteName, pressedKeyFill } from '../core/notes_grid.js';

/** The inverse of the dark filter that the style sheet puts on every canvas: the picture keeps its colours (where the
 * 2D context has a filter: WebKitGTK's has none, so a canvas that draws its own dark look does without it). */
export const UNDO_DARK_FILTER = 'brightness(0.8474576) contrast(1.2820513) hue-rotate(180deg) invert(1)';
const PLAIN_KEY_FILL = 'rgba(0,0,0,1)';
const LABEL_FONT = '700 24px system-ui, -apple-system, Segoe UI, Roboto, Arial, sans-serif';
const KEY_CACHE_MAX = 240;
const keyCache = new Map();

/** A picture element's number, given at its first draw, and its key for the chart's loads so far. */
const pictureIds = new WeakMap();
let lastPictureId = 0;

/** What the cached sprites of a picture are kept by: the element and the chart's loads so far. Reading the image's
 * `src` instead would resolve it into a new URL string on every draw of every tile and key; the key itself is made
 * again only when the chart has loaded pictures since. */
function pictureKey(img) {
  if (!img) return '';
  const generation = pictureGeneration();
  let seen = pictureIds.get(img);
  if (seen === undefined) pictureIds.set(img, (seen = { id: ++lastPictureId, generation: NaN, key: '' }));
  if (seen.generation !== generation) Object.assign(seen, { generation, key: `${seen.id}.${generation}` });
  return seen.key;
}

function darkMode(win) {
  return Boolean(win.document.body?.classList.contains('dark'));
}

function keyFill(win, note) {
  return pressedKeyFill(win, note) || PLAIN_KEY_FILL;
}

/** The cache id of each key region's last sprite, with what it was made of: a key pulse asks for the same sprite on
 * every frame, and finds its id without putting it together again. */
const keyIds = new WeakMap();

function keySpriteId(region, fill, mask, dark) {
  const maskKey = pictureKey(mask);
  const seen = keyIds.get(region);
  if (seen && seen.fill === fill && seen.maskKey === maskKey && seen.dark === dark) return seen.id;
  const id = `${region.idx}|${fill}|${maskKey}|${dark}`;
  keyIds.set(region, { fill, maskKey, dark, id });
  return id;
}

/** A key region filled with `fill` and cut to its mask (in the dark look when `dark`), kept for reuse (the oldest
 * leaves first). */
function keySprite(win, region, mask, fill, dark = false) {
  const id = keySpriteId(region, fill, mask, dark);
  const hit = keyCache.get(id);
  if (hit) return hit;
  const [x0, y0, x1, y1] = region.bbox;
  const c = win.document.createElement('canvas');
  c.width = x1 - x0 + 1;
  c.height = y1 - y0 + 1;
  const k = dark ? darkenableContext(c) : c.getContext('2d');
  k.fillStyle = fill;
  k.fillRect(0, 0, c.width, c.height);
  k.globalCompositeOperation = 'destination-in';
  k.drawImage(mask, 0, 0, c.width, c.height);
  if (dark) darkenCanvas(c);
  keyCache.set(id, c);
  if (keyCache.size > KEY_CACHE_MAX) keyCache.delete(keyCache.keys().next().value);
  return c;
}

/** The instrument picture to draw on tile `idx`, or null (none loaded, or the animated picture lies over the tile). */
function tilePicture(win, idx) {
  const gifOnTile = win.__qb_instrumentGifUrl && win.__qb_seqGifOverlayActive && win.__qb_seqGifOverlayIdx === idx;
  const img = getBgDrawImage(win);
  return gifOnTile || !img || !imageDrawable(img) ? null : img;
}

/** A colourful picture keeps its colours in the dark theme; the plain one takes the dark look with the keys. */
const keepsColours = (win) => darkMode(win) && Boolean(win.__tvFingering?.bgIsColorful);

/** The picture, on a canvas that the style sheet's filter turns (`ownDark` false) or that draws its own dark look:
 * there a colourful picture is left out, to go under the pixels once they are turned (pictureUnderDarkLook). */
function drawPicture(win, ctx, x, y, idx, ownDark) {
  const img = tilePicture(win, idx);
  if (!img || (ownDark && keepsColours(win))) return;
  ctx.save();
  if (!ownDark) ctx.filter = keepsColours(win) ? UNDO_DARK_FILTER : 'none';
  ctx.drawImage(img, x, y, DATA.W, DATA.H);
  ctx.restore();
}

/** A colourful picture beneath the tile's turned pixels, as itself. */
function pictureUnderDarkLook(win, ctx, x, y, idx) {
  const img = tilePicture(win, idx);
  if (!img || !keepsColours(win)) return;
  ctx.save();
  ctx.globalCompositeOperation = 'destination-over';
  ctx.drawImage(img, x, y, DATA.W, DATA.H);
  ctx.restore();
}

/** A faint tint of the note's colour, which keeps that colour in the dark theme. */
function drawTint(win, ctx, x, y, note, ownDark) {
  const colour = gridNoteColour(win, note);
  if (!colour) return;
  ctx.save();
  ctx.globalAlpha = 0.05;
  if (ownDark && typeof colour === 'object') {
    ctx.fillStyle = `rgb(${undoDarkLookRgb(colour.r, colour.g, colour.b).join(',')})`;
  } else {
    if (darkMode(win)) ctx.filter = UNDO_DARK_FILTER;
    ctx.fillStyle = typeof colour === 'object' ? `rgb(${colour.r},${colour.g},${colour.b})` : colour;
  }
  ctx.fillRect(x, y, DATA.W, DATA.H);
  ctx.restore();
}

/** The key's sprite swollen by `scale` about its centroid. Drawn on every frame of a pulse: it reads the region's
 * numbers by index, which makes nothing, where unpacking them would make an iterator each time. */
function drawEnlarged(ctx, sprite, region, x, y, scale) {
  const box = region.bbox;
  const x0 = box[0];
  const y0 = box[1];
  const centroid = Array.isArray(region.centroid) ? region.centroid : null;
  const cx = centroid ? centroid[0] : (x0 + box[2]) / 2;
  const cy = centroid ? centroid[1] : (y0 + box[3]) / 2;
  const w = sprite.width * scale;
  const h = sprite.height * scale;
  ctx.save();
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(sprite, x + cx - ((cx - x0) * w) / sprite.width, y + cy - ((cy - y0) * h) / sprite.height, w, h);
  ctx.restore();
}

function drawKeys(win, ctx, x, y, regionIdxs, note, scale = 1) {
  const fill = keyFill(win, note);
  for (const r of regionIdxs) {
    const region = idxToRegion.get(r);
    const mask = maskImgs.get(r);
    if (!region || !imageDrawable(mask)) continue;
    attempt('tile_draw: keySprite', () => {
      const sprite = keySprite(win, region, mask, fill);
      ctx.drawImage(sprite, x + region.bbox[0], y + region.bbox[1]);
      if (scale > 1.001) drawEnlarged(ctx, sprite, region, x, y, scale);
    });
  }
}

/** The label band under the picture with the note's display name. */
export function drawLabel(win, ctx, x, y, note) {
  ctx.fillStyle = 'rgba(255,255,255,0.92)';
  ctx.fillRect(x, y + DATA.H, DATA.W, LABEL_H);
  if (!note) return;
  const name = gridNoteName(win, note) ?? note;
  ctx.font = LABEL_FONT;
  ctx.fillStyle = '#111';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(String(name), x + DATA.W / 2, y + DATA.H + LABEL_H / 2);
}

function drawBody(win, ctx, x, y, regionIdxs, note, idx, scale, ownDark = false) {
  ctx.clearRect(x, y, DATA.W, DATA.H);
  if (win.sequenceMode) {
    attempt('tile_draw: drawPicture', () => drawPicture(win, ctx, x, y, idx, ownDark));
    attempt('tile_draw: drawTint', () => drawTint(win, ctx, x, y, note, ownDark));
  }
  drawKeys(win, ctx, x, y, regionIdxs ?? [], note, scale);
}

/** One tile's picture and keys at (x, y); the label is drawn by the caller. */
export function drawOneAtTo(win, ctx, x, y, regionIdxs, note, idx = null) {
  const scale = idx === null ? 1 : keyScaleOf(win, idx);
  drawBody(win, ctx, x, y, regionIdxs, note, idx, scale);
}

export function noteOf(item) {
  const raw = item && typeof item === 'object' ? item.note : item;
  return String(raw ?? '');
}

const TILE_CACHE_MAX = 96;
const tileCache = new Map();

/** A finished tile can be kept once its picture and every key mask have loaded. */
function tileComplete(win, regionIdxs) {
  const img = getBgDrawImage(win);
  if (!img || !imageDrawable(img)) return false;
  // Asked for each tile drawn (in Play mode on every frame of a key pulse): by index, as an iterator would make a
  // record per key.
  for (let i = 0; i < regionIdxs.length; i += 1) if (!imageDrawable(maskImgs.get(regionIdxs[i]))) return false;
  return true;
}

/** The tile (picture, tint, keys at rest and label) at `k` pixels per canvas unit on `c` (a new canvas when not
 * given), in the dark look when `darken`; `idx` is the tile's place, which shows no picture under the animated
 * picture. */
function paintTileSprite(win, note, regionIdxs, k, darken, idx = null, c = win.document.createElement('canvas')) {
  const tileH = DATA.H + LABEL_H;
  const [w, h] = [Math.max(1, Math.round(DATA.W * k)), Math.max(1, Math.round(tileH * k))];
  if (c.width !== w || c.height !== h) [c.width, c.height] = [w, h];
  const ctx = darken ? darkenableContext(c) : c.getContext('2d');
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.clearRect(0, 0, w, h);
  if (w !== DATA.W || h !== tileH) ctx.setTransform(w / DATA.W, 0, 0, h / tileH, 0, 0);
  drawBody(win, ctx, 0, 0, regionIdxs, note, idx, 1, darken);
  drawLabel(win, ctx, 0, 0, note);
  if (!darken) return c;
  darkenCanvas(c);
  if (win.sequenceMode) attempt('tile_draw: pictureUnderDarkLook', () => pictureUnderDarkLook(win, ctx, 0, 0, idx));
  return c;
}

/** One canvas per window on which an unfinished tile is painted and put into the dark look before it is copied. */
const scratches = new WeakMap();

/**
 * A tile whose pictures have not all loaded (or that lies under the animated picture) in the dark look at (x, y):
 * painted again on each draw, since what it shows changes as its pictures come, on the window's one scratch canvas.
 */
function drawUnfinishedDark(win, ctx, x, y, note, regionIdxs, idx) {
  let scratch = scratches.get(win);
  if (!scratch) scratches.set(win, (scratch = win.document.createElement('canvas')));
  paintTileSprite(win, note, regionIdxs, shownScale(ctx), true, idx, scratch);
  ctx.clearRect(x, y, DATA.W, DATA.H + LABEL_H);
  ctx.drawImage(scratch, x, y, DATA.W, DATA.H + LABEL_H);
  return true;
}

/**
 * The finished tile (picture, tint, keys and label) drawn once at `k` pixels per canvas unit, the scale it is shown
 * at: copying it onto the canvas then moves its pixels one to one instead of shrinking a full-size picture per tile.
 */
/** What a tile's sprite is made of, written in place for each draw, and the cache id of each note's last tile with
 * the parts it was made of: a tile drawn again as it was (every frame of a key pulse in Play mode) finds its id
 * without joining them again. */
const tileParts = [];
const tileIds = new Map();

function sameParts(parts) {
  for (let i = 0; i < tileParts.length; i += 1) if (parts[i] !== tileParts[i]) return false;
  return true;
}

function tileSpriteId() {
  const note = tileParts[0];
  const seen = tileIds.get(note);
  if (seen && sameParts(seen.parts)) return seen.id;
  const id = tileParts.join('|');
  if (tileIds.size >= TILE_CACHE_MAX) tileIds.clear();
  tileIds.set(note, { parts: tileParts.slice(), id });
  return id;
}

function tileSprite(win, note, regionIdxs, k, dark) {
  const colour = gridNoteColour(win, note) ?? null;
  const tileH = DATA.H + LABEL_H;
  const pw = Math.max(1, Math.round(DATA.W * k));
  const ph = Math.max(1, Math.round(tileH * k));
  tileParts[0] = note;
  tileParts[1] = keyFill(win, note);
  tileParts[2] = colour;
  tileParts[3] = darkMode(win);
  tileParts[4] = dark;
  tileParts[5] = win.__tvFingering?.bgIsColorful;
  tileParts[6] = pictureKey(getBgDrawImage(win));
  tileParts[7] = DATA.W;
  tileParts[8] = DATA.H;
  tileParts[9] = pw;
  tileParts[10] = ph;
  const id = tileSpriteId();
  const hit = tileCache.get(id);
  if (hit) return hit;
  const c = paintTileSprite(win, note, regionIdxs, k, dark);
  tileCache.set(id, c);
  if (tileCache.size > TILE_CACHE_MAX) tileCache.delete(tileCache.keys().next().value);
  return c;
}

/** Pixels per canvas unit of the canvas behind `ctx` (1 for a canvas not sized in units). */
function shownScale(ctx) {
  const cv = ctx?.canvas;
  const k = cv && typeof cv === 'object' ? canvasUnits(cv).k : 1;
  return Number.isFinite(k) && k > 0 ? k : 1;
}

/** The swollen keys of a pulsing tile, on each frame of the pulse: by index and with its own catch, so that a frame
 * makes no iterator or function. */
function drawPulsingKeys(win, ctx, x, y, regionIdxs, note, scale, dark) {
  const fill = keyFill(win, note);
  for (let i = 0; i < regionIdxs.length; i += 1) {
    const region = idxToRegion.get(regionIdxs[i]);
    const mask = maskImgs.get(regionIdxs[i]);
    if (!region || !imageDrawable(mask)) continue;
    try {
      drawEnlarged(ctx, keySprite(win, region, mask, fill, dark), region, x, y, scale);
    } catch (error) {
      report('tile_draw: drawEnlarged', error);
    }
  }
}

/** The scale of tile `idx`'s keys now (1 when it cannot be read). */
function keyScaleOf(win, idx) {
  try {
    return tileKeyScale(win, idx) ?? 1;
  } catch (error) {
    report('tile_draw: tileKeyScale', error);
    return 1;
  }
}

/** Draws tile `idx` over the canvas now, at (`x`, `y`): the waiting paint of the tiles runs first. */
export function drawTileNow(win, idx, x, y) {
  const ctx = win.document.getElementById('cv')?.getContext('2d');
  if (!ctx) return;
  drawingOver(win);
  drawTile(win, ctx, x, y, win.lastSeqItems?.[idx], idx);
}

/**
 * A tile with its label, for the note of an item; finished tiles are drawn from a cache of rendered tiles. On a
 * canvas that draws the dark look itself, a finished tile's cached picture is put into that look once, and an
 * unfinished one is put into it on each draw. The fire orbs of the "burn" effect go over the finished tile.
 */
export function drawTile(win, ctx, x, y, item, idx) {
  const note = normalizeNoteKey(noteOf(item));
  const regionIdxs = regionsOfNote(note) ?? [];
  const gifOnTile = win.__qb_instrumentGifUrl && win.__qb_seqGifOverlayActive && win.__qb_seqGifOverlayIdx === idx;
  const dark = drawsOwnDark(win, ctx.canvas);
  const finished = win.sequenceMode && !gifOnTile && tileComplete(win, regionIdxs);
  let drawn = false;
  if (finished) {
    let sprite = null;
    try {
      sprite = tileSprite(win, note, regionIdxs, shownScale(ctx), dark);
    } catch (error) {
      report('tile_draw: tileSprite', error);
    }
    if (sprite) {
      ctx.clearRect(x, y, DATA.W, DATA.H + LABEL_H);
      ctx.drawImage(sprite, x, y, DATA.W, DATA.H + LABEL_H);
      drawn = true;
    }
  } else if (dark) {
    drawn =
      attempt('tile_draw: drawUnfinishedDark', () => drawUnfinishedDark(win, ctx, x, y, note, regionIdxs, idx)) ??
      false;
  }
  if (drawn) {
    const scale = keyScaleOf(win, idx);
    if (scale > 1.001) drawPulsingKeys(win, ctx, x, y, regionIdxs, note, scale, dark);
  } else {
    drawOneAtTo(win, ctx, x, y, regionIdxs, note, idx);
    drawLabel(win, ctx, x, y, note);
  }
  if (regionIdxs.length && burnsNow(win)) attempt('tile_draw: burn', () => drawBurn(win, ctx, x, y, regionIdxs, dark));
}
