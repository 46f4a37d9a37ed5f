// Where a pointer falls on the sequence canvas: canvas units (plus the band offset while the grid is drawn by
// band) and the tile under them, edges included.
import { DATA } from '../fingering/chart.js';
import { canvasUnits } from '../sequence/canvas_units.js';

/** Canvas units per CSS pixel of the canvas `cv`, and its client rectangle. */
export function canvasScale(cv) {
  const r = cv.getBoundingClientRect();
  const { w, h } = canvasUnits(cv);
  return { rect: r, sx: r.width > 0 ? w / r.width : 1, sy: r.height > 0 ? h / r.height : 1 };
}

const bandY0 = (win) => (win.__seqVirtual ? Number(win.__seqVirtualY0) || 0 : 0);

/** The client point in canvas units; `inside` tells whether it lies on the canvas. */
export function canvasPoint(win, clientX, clientY) {
  const cv = win.document.getElementById('cv');
  if (!cv) return null;
  const { rect, sx, sy } = canvasScale(cv);
  const inside = clientX >= rect.left && clientX <= rect.right && clientY >= rect.top && clientY <= rect.bottom;
  return { x: (clientX - rect.left) * sx, y: (clientY - rect.top) * sy + bandY0(win), inside };
}

/** The first placement whose tile holds (x, y), in list order; null for none. */
export function placementAt(win, x, y) {
  const tileH = Number(win.lastSeqTileH) || DATA.H;
  for (const p of win.lastSeqPlaced ?? []) {
    if (x >= p.x && x <= p.x + DATA.W && y >= p.y && y <= p.y + tileH) return p;
  }
  return null;
}

/** The item index of the tile under a client point, or -1 (also outside the canvas when `onCanvasOnly`). */
export function tileAtClient(win, clientX, clientY, { onCanvasOnly = false } = {}) {
  const pt = canvasPoint(win, clientX, clientY);
  if (!pt || (onCanvasOnly && !pt.inside)) return -1;
  return placementAt(win, pt.x, pt.y)?.idx ?? -1;
}

/** The item indexes of every tile meeting the canvas rectangle [x0, x1] x [y0, y1], edges included. */
export function placementsIn(win, x0, y0, x1, y1) {
  const tileH = Number(win.lastSeqTileH) || DATA.H;
  return (win.lastSeqPlaced ?? [])
    .filter((p) => p.x <= x1 && p.x + DATA.W >= x0 && p.y <= y1 && p.y + tileH >= y0)
    .map((p) => p.idx);
}

/** The sequence is drawn with placed tiles and a non-empty list. */
export function sequenceActive(win) {
  return (
    Boolean(win.sequenceMode) &&
    (win.lastSeqPlaced?.length ?? 0) > 0 &&
    Array.isArray(win.lastSeqItems) &&
    win.lastSeqItems.length > 0
  );
}

export const isRecord = (v) => Boolean(v) && typeof v === 'object';
export const ticksOf = (v) => Math.max(1, Math.round(Number.isFinite(Number(v)) && v !== null ? Number(v) : 1));
