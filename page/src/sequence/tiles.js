// The sequence drawn as tiles on the viewer canvas: every tile in rows (Learn), very tall sequences by visible
// band, the one-row strip of Play mode, and the return to the single-note view.
import { setShownItems } from '../core/piece.js';
import { attempt, report } from '../core/report.js';
import { call } from '../core/surface.js';
import { DATA, imageDrawable, maskImgs } from '../fingering/chart.js';
import { draw } from '../fingering/key_highlight.js';
import { updateBgLayer } from '../fingering/bg_layer.js';
import { getBgDrawImage } from '../fingering/picture.js';
import { rebuildOnsetTables } from './commit.js';
import {
  MAX_CANVAS_H,
  TILE_GAP,
  availableWidth,
  bandTiles,
  learnLayout,
  loopWindow,
  snapPlacement,
  snapProgress,
  stripNext,
  tileHeight,
  timingWindowSec,
} from './layout.js';
import { drawTile } from './tile_draw.js';
import { burnsNow } from './burn.js';
import { boxScale, canvasUnits, pixelScale, sizeCanvas } from './canvas_units.js';
import { cleanupSequenceViewport, effectiveZoom, setUpBand, sliderZoom, viewerBox } from './viewport.js';
import { canvasChanged, drawingOver, dropPaint, inRelayout, requestPaint, sameKey } from './paint.js';
import { applyLayerZoom, getSeqChainMode } from '../core/zoom.js';
import { clearAllMultiSelection, showSelectionBoxes } from '../core/selection.js';
import { OWN_DARK_CLASS, darkLookRgb, drawsOwnDark } from '../core/dark_look.js';
import { getCurrentPlayheadSec } from '../core/seek_bar.js';

/** The strip drawn on a canvas: what it shows, so that a frame whose strip is unchanged only slides it. */
const strips = new WeakMap();
/** The last Learn-mode layout of a window, { basis, placed, totalH }: a relayout from the same basis keeps it. */
const layouts = new WeakMap();

/** Sizes the canvas to w x h units, its pixels at `k` per unit and its box at `box` CSS pixels per unit (1 and 1:
 * one pixel per unit, scaled by the zoom, as the chart wants). */

/** Undoes the band drawing's spacer and scroll handler (through the published hook when one is installed). */
function dropViewportBand(win) {
  attempt('tiles: cleanupSequenceViewport', () =>
    (win.__tvCleanupSequenceViewport ?? (() => cleanupSequenceViewport(win)))(),
  );
}
export function setCanvasSize(win, w, h, k = 1, box = 1) {
  const cv = win.document.getElementById('cv');
  if (cv) {
    const boxBefore = canvasUnits(cv).box;
    if (sizeCanvas(cv, w, h, k, box)) canvasChanged(win);
    if (box !== boxBefore) applyLayerZoom(win, cv);
    strips.delete(cv);
    if (cv.style.translate) cv.style.translate = '';
  }
  const layer = win.document.getElementById('bgLayer');
  if (layer && layer.style.width !== `${w}px`) layer.style.width = `${w}px`;
  if (layer && layer.style.height !== `${h}px`) layer.style.height = `${h}px`;
}

/** The viewer's width as last observed by the size watch, else read now (which may force a layout). */
function viewerWidth(win) {
  const seen = win.__tvViewerSizeSeen;
  return seen ? seen[0] : viewerBox(win)?.clientWidth;
}

/** Pixels per canvas unit for what the viewer shows now. */
const shownScale = (win) => pixelScale(effectiveZoom(win), win.devicePixelRatio);
/** CSS pixels per canvas unit of the canvas's box for what the viewer shows now. */
const shownBox = (win) => boxScale(effectiveZoom(win));

/** Gives the viewer the sequence view's height (and the header its room for the grade bar). */
export function markSequenceView(win) {
  const box = viewerBox(win);
  if (box && !box.classList.contains('tvSeqView')) box.classList.add('tvSeqView');
}

function enterSequenceMode(win) {
  win.sequenceMode = true;
  win.__qb_sequenceMode = true;
  markSequenceView(win);
  const layer = win.document.getElementById('bgLayer');
  if (!layer) return;
  if (win.__bgLayerDisplayBeforeSeq === null || win.__bgLayerDisplayBeforeSeq === undefined) {
    win.__bgLayerDisplayBeforeSeq = layer.style.display;
  }
  if (layer.style.display !== 'none') layer.style.display = 'none';
}

function publish(win, items, placed) {
  const tileH = tileHeight(DATA.H);
  const byIdx = [];
  for (const p of placed) {
    const it = items[p.idx];
    const timed = it && typeof it === 'object';
    Object.assign(p, {
      note: timed ? it.note : it,
      durTicks: timed ? (it.durTicks ?? 0) : 0,
      startTicks: timed ? (it.startTicks ?? 0) : 0,
    });
    byIdx[p.idx] = p;
  }
  setShownItems(win, items, 'draw');
  Object.assign(win, {
    lastSeqPlaced: placed,
    lastSeqTileH: tileH,
    lastSeqBaseGap: TILE_GAP,
    lastSeqRowStep: tileH + TILE_GAP,
    lastSeqPlacedByIdx: byIdx,
  });
}

/** Paints the tiles of `placed` on a cleared canvas. The tiles are repainted while a piece plays: the canvas draws
 * the dark look itself rather than carry the theme's filter. */
function drawPlaced(win, items, placed, y0 = 0) {
  const cv = win.document.getElementById('cv');
  const ctx = cv?.getContext('2d');
  if (!ctx) return;
  const { w, h } = canvasUnits(cv);
  strips.delete(cv);
  ctx.clearRect(0, 0, w, h);
  cv.classList.add(OWN_DARK_CLASS);
  for (const p of placed) attempt('tiles: drawTile', () => drawTile(win, ctx, p.x, p.y - y0, items[p.idx], p.idx));
  return ctx;
}

function drawSelectionOutlines(win, ctx, placed, y0) {
  const sel = win.__seqSel?.set;
  if (!ctx || !(sel instanceof Set) || sel.size <= 1 || getSeqChainMode(win) === 'snap') return;
  ctx.save();
  ctx.lineWidth = 4;
  const [r, g, b] = drawsOwnDark(win, ctx.canvas) ? darkLookRgb(255, 255, 255) : [255, 255, 255];
  ctx.strokeStyle = `rgba(${r},${g},${b},0.95)`;
  for (const p of placed) if (sel.has(p.idx)) ctx.strokeRect(p.x + 2, p.y - y0 + 2, DATA.W - 4, DATA.H - 4);
  ctx.restore();
}

function drawBand(win, y0) {
  win.__seqVirtualY0 = y0;
  dropPaint(win);
  const tileH = tileHeight(DATA.H);
  const cv = win.document.getElementById('cv');
  const visible = bandTiles(win.lastSeqPlaced ?? [], { y0, viewH: cv ? canvasUnits(cv).h : 0, tileH });
  const ctx = drawPlaced(win, win.lastSeqItems ?? [], visible, y0);
  attempt('tiles: drawSelectionOutlines', () => drawSelectionOutlines(win, ctx, visible, y0));
}

function bindBandScroll(win, box) {
  if (!box) return;
  const handler = () => {
    if (win.__seqVirtualRAF) return;
    win.__seqVirtualRAF = win.requestAnimationFrame(() => {
      win.__seqVirtualRAF = 0;
      drawBand(win, box.scrollTop / Math.max(0.05, win.__seqVirtualZ));
      canvasChanged(win);
      if (win.seqFollowPtr >= 0) call(win, 'showSeqHighlightForIdx', win.seqFollowPtr);
    });
  };
  if (win.__seqVirtualScrollHandler) box.removeEventListener('scroll', win.__seqVirtualScrollHandler);
  win.__seqVirtualScrollHandler = handler;
  box.addEventListener('scroll', handler, { passive: true });
}

/**
 * The rows of `list`, published with its onset tables. A relayout (the view's size or the dock changed) of the list
 * shown at the width, tiles, timing list and tempo it was laid out for keeps that layout and those tables: only
 * an edit changes a list's contents, and an edit draws anew.
 */
function learnRows(win, list, availW, tileH) {
  const song = win.midiData;
  const basis = [list, list.length, availW, DATA.W, tileH, win.midiSeqDetailed, song, song?.tempoUs, song?.ppq];
  const last = layouts.get(win);
  if (
    last &&
    inRelayout(win) &&
    sameKey(last.basis, basis) &&
    win.lastSeqPlaced === last.placed &&
    win.lastSeqItems === list &&
    Array.isArray(win.lastSeqStartSecDense)
  ) {
    return last;
  }
  const rows = learnLayout(list.length, { availW, baseW: DATA.W, tileH });
  publish(win, list, rows.placed);
  showSelectionBoxes(win);
  rebuildOnsetTables(win, list);
  layouts.set(win, { basis, ...rows });
  return rows;
}

/** Learn mode: every tile in wrapped rows; drawn by band above 30000 canvas units. */
export function drawSequence(win, items) {
  const list = Array.isArray(items) ? items : [];
  enterSequenceMode(win);
  dropViewportBand(win);
  const box = viewerBox(win);
  const z = sliderZoom(win);
  const availW = availableWidth(box ? box.clientWidth : undefined, z);
  const tileH = tileHeight(DATA.H);
  const { placed, totalH } = learnRows(win, list, availW, tileH);
  win.seqFollowPtr = 0;
  win.seqFollowActiveIdx = -1;
  call(win, 'hideSeqHighlight');
  const width = Math.max(DATA.W, availW);
  const k = shownScale(win);
  const cssScale = shownBox(win);
  if (totalH > MAX_CANVAS_H) {
    setUpBand(win, { totalH, totalW: width, z });
    const viewH = Math.floor((box ? box.clientHeight : 800) / Math.max(0.05, z));
    setCanvasSize(win, width, viewH, k, cssScale);
    const zz = z < 0.05 ? 1 : z;
    const y0 = box ? Math.floor(box.scrollTop / zz) || 0 : 0;
    win.__seqVirtualY0 = y0;
    bindBandScroll(win, box);
    requestPaint(win, paintKey(win, list, ['band', width, viewH, k, y0]), () => drawBand(win, y0));
    return;
  }
  setCanvasSize(win, width, totalH, k, cssScale);
  requestPaint(win, paintKey(win, list, ['rows', width, totalH, k]), () => {
    const ctx = drawPlaced(win, list, placed);
    attempt('tiles: drawSelectionOutlines', () => drawSelectionOutlines(win, ctx, placed, 0));
  });
}

/** Everything a full Learn-mode paint shows, apart from the items' own contents: the list, the canvas and the look. */
function paintKey(win, list, canvas) {
  const img = getBgDrawImage(win);
  let masks = 0;
  for (const mask of maskImgs.values()) if (imageDrawable(mask)) masks += 1;
  const sel = win.__seqSel?.set;
  return [
    list,
    list.length,
    ...canvas,
    DATA.W,
    DATA.H,
    masks,
    img ?? null,
    Boolean(img && imageDrawable(img)),
    win.document.body?.classList.contains('dark') ?? false,
    win.__tvFingering?.bgIsColorful ?? null,
    win.__qb_seqGifOverlayActive ? win.__qb_seqGifOverlayIdx : null,
    sel instanceof Set && sel.size > 1 ? [...sel].join(',') : '',
  ];
}

function storedTimingWindow(win) {
  try {
    return win.localStorage.getItem('midi_timing_window_ms');
  } catch (error) {
    report('tiles: getItem', error);
    return null;
  }
}

/** How far the strip has slid toward the next tile. The live-input timing window spans the slide only from a tile
 * with no later one to slide to (the last tile, a loop's end): only then is it read from the storage, not on each
 * frame. */
function stripProgress(win, current, loop) {
  const secs = win.lastSeqStartSecDense ?? [];
  const cur = Number(getCurrentPlayheadSec(win));
  const next = stripNext(current, secs.length, loop);
  let boundary = next !== null ? secs[next] : NaN;
  if (loop && !(boundary > secs[current]) && win.loopState?.end > secs[current]) boundary = win.loopState.end;
  const start = secs[current] ?? NaN;
  const toward = boundary ?? NaN;
  const windowSec = Number.isFinite(toward) && toward > start ? 0 : timingWindowSec(storedTimingWindow(win));
  return snapProgress({ cur, start, next: toward, windowSec });
}

/** Whether two of Play mode's states draw the same strip (its tiles, loop window, width and scales). */
const sameShape = (a, b) =>
  same(a.n, b.n) &&
  same(a.lo, b.lo) &&
  same(a.hi, b.hi) &&
  same(a.availW, b.availW) &&
  same(a.k, b.k) &&
  same(a.box, b.box);
// Equal values, NaN with NaN included (as the texts of both would be).
const same = (x, y) => x === y || (Number.isNaN(x) && Number.isNaN(y));

/** Where Play mode stands: the current tile (inside an A-B loop), the loop window and the strip's width. */
function snapState(win, items, startIdx) {
  const list = Array.isArray(items) ? items : [];
  enterSequenceMode(win);
  const fresh = !win.__tvSnapWindowActive;
  if (fresh) {
    dropViewportBand(win);
  }
  win.__tvSnapWindowActive = true;
  const secs = win.lastSeqStartSecDense;
  if (win.__tvSnapItemsRef !== list || !Array.isArray(secs) || secs.length !== list.length) {
    rebuildOnsetTables(win, list);
  }
  win.__tvSnapItemsRef = list;
  const n = list.length;
  // Asked on every frame: the window is worked out only for a loop that is on (without, it is null anyway).
  const loop = win.loopState?.enabled
    ? (attempt('tiles: loopWindow', () =>
        loopWindow(win.loopState, { count: n, secs: win.lastSeqStartSecDense, ticks: detailedTicks(win) }),
      ) ?? null)
    : null;
  let current = n ? Math.min(Math.max(0, Number(startIdx) || 0), n - 1) : 0;
  if (loop) current = Math.min(loop.hi, Math.max(loop.lo, current));
  win.seqFollowPtr = current;
  if (fresh) win.seqFollowLastTime = 0;
  // The zoom is read from the controls once a frame, and its slide uses the same.
  const zoom = effectiveZoom(win);
  const availW = availableWidth(viewerWidth(win), zoom);
  const k = pixelScale(zoom, win.devicePixelRatio);
  const box = boxScale(zoom);
  return { list, n, loop, lo: loop?.lo, hi: loop?.hi, current, availW, k, box, zoom };
}

/** The start ticks of the shown items, for an A-B loop's window. */
const detailedTicks = (win) =>
  Array.isArray(win.midiSeqDetailed) ? win.midiSeqDetailed.map((d) => d?.startTicks ?? null) : null;

/** Tiles drawn past the viewer's right edge: the strip slides over them, note after note, before it is drawn again. */
export function stripLead(availW) {
  return Math.max(4, Math.ceil(availW / (DATA.W + TILE_GAP)));
}

/** Tile steps from the strip's first current tile to `current` (following an A-B loop), or -1 beyond `most`. */
function stepsFrom(first, current, n, loop, most) {
  let idx = first;
  for (let steps = 0; steps <= most; steps += 1) {
    if (idx === current) return steps;
    idx = stripNext(idx, n, loop);
    if (idx === null) return -1;
  }
  return -1;
}

/** Moves the drawn strip left by `steps` tile steps, on screen only: the canvas keeps its pixels. */
function slideStrip(cv, steps, zoom) {
  const shift = -steps * (DATA.W + TILE_GAP) * zoom;
  const value = shift === 0 ? '' : `${shift.toFixed(2)}px 0px`;
  if (cv.style.translate !== value) cv.style.translate = value;
}

/** Draws the strip at rest (the current tile in the second slot, and the lead's tiles past the viewer to slide in),
 * then slides it to where the playhead stands. */
function drawStrip(win, s) {
  const step = DATA.W + TILE_GAP;
  const lead = stripLead(s.availW);
  const placed = snapPlacement({
    count: s.n,
    current: s.current,
    progress: 0,
    availW: s.availW + step * lead,
    baseW: DATA.W,
    loop: s.loop,
  });
  publish(win, s.list, placed);
  dropPaint(win);
  canvasChanged(win);
  setCanvasSize(win, Math.max(DATA.W, s.availW) + step * lead, tileHeight(DATA.H), s.k, s.box);
  viewerBox(win)?.classList.add('tvSeqStrip');
  const cv = win.document.getElementById('cv');
  if (!drawPlaced(win, s.list, placed) || !cv) return;
  strips.set(cv, { shape: s, list: s.list, first: s.current, lead });
  slideStrip(cv, stripProgress(win, s.current, s.loop), s.zoom);
}

/** Play mode: one row that slides under the highlight fixed on the second slot; an A-B loop confines it. */
export function drawSequenceSnapWindow(win, items, startIdx) {
  drawStrip(win, snapState(win, items, startIdx));
}

/**
 * A frame of Play mode while the sequence plays: the strip is drawn again only when its current tile has gone past
 * the tiles drawn ahead (or back), or its loop, the viewer's width or the zoom's pixels changed (or something else
 * drew on the canvas); otherwise it only slides.
 */
export function slideSequenceSnapWindow(win, items, startIdx) {
  const s = snapState(win, items, startIdx);
  const cv = win.document.getElementById('cv');
  const drawn = cv && strips.get(cv);
  const steps =
    drawn && sameShape(drawn.shape, s) && drawn.list === s.list
      ? stepsFrom(drawn.first, s.current, s.n, s.loop, drawn.lead)
      : -1;
  if (steps < 0) return void drawStrip(win, s);
  slideStrip(cv, steps + stripProgress(win, s.current, s.loop), s.zoom);
  if (burnsNow(win)) rekindleStrip(win, cv);
}

/** The strip's tiles painted again where they stand, so that the flames of the "burn" effect move. */
function rekindleStrip(win, cv) {
  const ctx = cv.getContext('2d');
  const placed = win.lastSeqPlaced ?? [];
  if (!ctx) return;
  drawingOver(win);
  const { w, h } = canvasUnits(cv);
  ctx.clearRect(0, 0, w, h);
  for (let i = 0; i < placed.length; i += 1) {
    const p = placed[i];
    try {
      drawTile(win, ctx, p.x, p.y, win.lastSeqItems?.[p.idx], p.idx);
    } catch (error) {
      report('tiles: drawTile', error);
    }
  }
}

/** Redraws the tiles of Play mode's strip within `margin` units of tile `idx`, clipped to that span (a pulse's keys
 * swell past their tile). */
export function redrawStripAround(win, idx, margin = TILE_GAP) {
  drawingOver(win);
  const cv = win.document.getElementById('cv');
  const ctx = cv?.getContext('2d');
  const placed = win.lastSeqPlaced ?? [];
  if (!ctx) return;
  const h = canvasUnits(cv).h;
  // Called on every frame of a key pulse: the lists are walked by index, and a tile's failure is caught here, so
  // that a frame makes no list, iterator or function of its own.
  for (let s = 0; s < placed.length; s += 1) {
    const spot = placed[s];
    if (spot.idx !== idx) continue;
    const x0 = spot.x - margin;
    const x1 = spot.x + DATA.W + margin;
    ctx.save();
    ctx.beginPath();
    ctx.rect(x0, 0, x1 - x0, h);
    ctx.clip();
    ctx.clearRect(x0, 0, x1 - x0, h);
    for (let i = 0; i < placed.length; i += 1) {
      const p = placed[i];
      if (p.x >= x1 || p.x + DATA.W <= x0) continue;
      try {
        drawTile(win, ctx, p.x, p.y, win.lastSeqItems?.[p.idx], p.idx);
      } catch (error) {
        report('tiles: drawTile', error);
      }
    }
    ctx.restore();
  }
}

/** After a zoom change that drew nothing: the same layout again at the pixels the new zoom shows. */
export function repaintAtZoom(win) {
  const cv = win.document.getElementById('cv');
  const items = win.lastSeqItems;
  if (!cv || !win.sequenceMode || !Array.isArray(items)) return;
  drawingOver(win);
  const { w, h, k, box } = canvasUnits(cv);
  if (shownScale(win) === k && shownBox(win) === box) return;
  if (win.__tvSnapWindowActive) return void drawSequenceSnapWindow(win, items, win.seqFollowPtr);
  sizeCanvas(cv, w, h, shownScale(win), shownBox(win));
  if (shownBox(win) !== box) applyLayerZoom(win, cv);
  repaintLayout(win, items);
}

/** The tiles as laid out now, painted again in full. */
function repaintLayout(win, items) {
  if (win.__seqVirtual) return void drawBand(win, win.__seqVirtualY0 || 0);
  const ctx = drawPlaced(win, items, win.lastSeqPlaced ?? []);
  attempt('tiles: drawSelectionOutlines', () => drawSelectionOutlines(win, ctx, win.lastSeqPlaced ?? [], 0));
}

/** The tiles carry the theme's look in their pixels: a change of theme paints them again. */
export function watchTheme(win) {
  const body = win.document.body;
  if (!body || typeof win.MutationObserver !== 'function') return;
  let dark = body.classList.contains('dark');
  const repaint = () => {
    const cv = win.document.getElementById('cv');
    const items = win.lastSeqItems;
    if (!cv?.classList.contains(OWN_DARK_CLASS) || !win.sequenceMode || !Array.isArray(items)) return;
    drawingOver(win);
    if (win.__tvSnapWindowActive) drawSequenceSnapWindow(win, items, win.seqFollowPtr);
    else repaintLayout(win, items);
  };
  new win.MutationObserver(() => {
    if (body.classList.contains('dark') === dark) return;
    dark = body.classList.contains('dark');
    attempt('tiles: repaint for the theme', repaint);
  }).observe(body, { attributes: true, attributeFilter: ['class'] });
}

/** Back to the single-note view of the chart. */
export function exitSequenceMode(win) {
  clearAllMultiSelection(win);
  win.sequenceMode = false;
  win.__qb_sequenceMode = false;
  viewerBox(win)?.classList.remove('tvSeqView', 'tvSeqStrip');
  // The band's spacer and scroll handler, and the key pulses' layer sized to the tiles, would keep the viewer
  // scrolling over the whole sequence (the band drawing tiles over the chart): the chart is left alone in it.
  dropViewportBand(win);
  win.document.getElementById('tvSeqDomPulseLayer')?.remove();
  const layer = win.document.getElementById('bgLayer');
  if (layer) layer.style.display = win.__bgLayerDisplayBeforeSeq ?? '';
  win.__bgLayerDisplayBeforeSeq = null;
  updateBgLayer(win);
  call(win, 'hideSeqHighlight');
  // Hidden, the box would still stretch the viewer down to the last tile it stood on.
  const highlight = win.document.getElementById('seqHighlight');
  if (highlight) Object.assign(highlight.style, { top: '0px', left: '0px' });
  dropPaint(win);
  canvasChanged(win);
  win.document.getElementById('cv')?.classList.remove(OWN_DARK_CLASS);
  setCanvasSize(win, DATA.W, DATA.H);
  draw(win);
}
