// Which chart snapshots (from a preset file or the store) may be installed: only what our own import could have
// made in this window. The sizes a file declares are checked first, then the pictures it holds are measured.
import { byId } from '../core/dom.js';
import { MAX_CHART_HEIGHT, MAX_CHART_PIXELS, MAX_KEY_REGIONS, maxChartWidth } from './key_detect.js';

const DEFAULT_VIEWER_WIDTH = 800;
/** The zoom slider's lowest value, where its element does not say. */
const LOWEST_ZOOM = 0.3;
const PNG_HEAD = /^data:image\/png;base64,/i;

const isDataUrl = (u) => typeof u === 'string' && /^data:/i.test(u);

/** The inner width of the chart's viewer (800 where there is none). */
export function viewerWidth(win) {
  const box = win.document.querySelector('.viewerbox');
  return box ? box.clientWidth : DEFAULT_VIEWER_WIDTH;
}

/** The widest chart an import makes in this viewer (laid out or not): the one made at the zoom slider's lowest value. */
function widestImport(win) {
  const zoom = Number(byId(win, 'zoom')?.min) / 100 || LOWEST_ZOOM;
  return maxChartWidth(viewerWidth(win) || DEFAULT_VIEWER_WIDTH, zoom);
}

/** The pixels of a key box [x0, y0, x1, y1], or 0 when it is not one. */
function boxPixels(bbox) {
  if (!Array.isArray(bbox) || bbox.length !== 4 || !bbox.every(Number.isFinite)) return 0;
  const [x0, y0, x1, y1] = bbox;
  return x1 >= x0 && y1 >= y0 ? (x1 - x0 + 1) * (y1 - y0 + 1) : 0;
}

const boxFits = (bbox) => boxPixels(bbox) > 0 && boxPixels(bbox) <= MAX_CHART_PIXELS;

/** A chart size an import could make: at least one pixel each way, no wider than `maxWidth`, within the caps. */
function sizeFits(W, H, maxWidth) {
  return W >= 1 && H >= 1 && W <= maxWidth && H <= MAX_CHART_HEIGHT && W * H <= MAX_CHART_PIXELS;
}

const regionCopy = (r) => ({
  idx: Number(r?.idx),
  bbox: Array.isArray(r?.bbox) ? [...r.bbox] : [],
  centroid: Array.isArray(r?.centroid) ? [...r.centroid] : [],
  area: Number(r?.area),
  maskDataUrl: String(r?.maskDataUrl ?? ''),
});

/**
 * The chart a snapshot describes, or null when it may not be installed: no picture or region, a size or a number of
 * keys our own import cannot make (`maxWidth` is the widest chart it makes here), a key box larger than the largest
 * chart, or a picture that is not a data: URL.
 */
export function snapshotResult(inst, maxWidth = Infinity) {
  if (typeof inst !== 'object' || inst === null) return null;
  const { W, H } = inst;
  const background = inst.backgroundDataUrl || inst.background;
  if (typeof W !== 'number' || typeof H !== 'number' || !sizeFits(W, H, maxWidth)) return null;
  if (!background || !Array.isArray(inst.regions) || inst.regions.length > MAX_KEY_REGIONS) return null;
  const regions = inst.regions.map(regionCopy);
  if (!regions.length) return null;
  if (!isDataUrl(background) || !regions.every((r) => isDataUrl(r.maskDataUrl) && boxFits(r.bbox))) return null;
  const gif = inst.gifDataUrl ?? null;
  if (gif !== null && !isDataUrl(gif)) return null;
  return { W, H, background: String(background), regions, gif };
}

/** The pixel size of a picture once loaded, or null when it does not load. */
function loadedSize(win, url) {
  return new Promise((resolve) => {
    const img = new win.Image();
    img.onload = () => resolve({ w: img.naturalWidth, h: img.naturalHeight });
    img.onerror = () => resolve(null);
    img.src = url;
  });
}

/** The size a PNG data: URL's header gives, or null for another picture or a header that is not a PNG's. */
export function pngHeaderSize(url) {
  const head = PNG_HEAD.exec(url);
  if (!head) return null;
  let bytes;
  try {
    bytes = atob(url.slice(head[0].length, head[0].length + 32));
  } catch {
    /* not base64: not a PNG header */
    return null;
  }
  if (bytes.length < 24 || !bytes.startsWith('\x89PNG\r\n\x1a\n') || bytes.slice(12, 16) !== 'IHDR') return null;
  const u32 = (at) => [...bytes.slice(at, at + 4)].reduce((n, c) => n * 256 + c.charCodeAt(0), 0);
  return { w: u32(16), h: u32(20) };
}

/** Whether a key's mask has no more pixels than its box, as the import makes it; read from its header when a PNG. */
async function maskFits(win, region) {
  const size = pngHeaderSize(region.maskDataUrl) ?? (await loadedSize(win, region.maskDataUrl));
  return Boolean(size) && size.w * size.h <= boxPixels(region.bbox);
}

/**
 * A snapshot's chart when it may be installed in this window: as `snapshotResult`, its picture loads with no more
 * pixels than the largest chart and each mask has no more than its key's box (the sizes a file declares are not the
 * sizes of the pictures it holds).
 */
export async function checkedSnapshot(win, inst) {
  const result = snapshotResult(inst, widestImport(win));
  if (!result) return null;
  const size = await loadedSize(win, result.background);
  if (!size || size.w * size.h > MAX_CHART_PIXELS) return null;
  for (const region of result.regions) if (!(await maskFits(win, region))) return null;
  return result;
}
