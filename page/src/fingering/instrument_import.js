// Importing a picture of an instrument: the display and marker files are picked from the chosen files, the red
// marks of the marker picture become the key regions, and the result is installed as the chart.
import { byId } from '../core/dom.js';
import { setInstrumentGifSource } from './gif_source.js';
import { showFileName } from './file_name_line.js';
import { importLog, installChart } from './instrument_install.js';
import { viewerWidth } from './snapshot_check.js';
import { clearMarkers, findKeyRegions, keyMaskRgba, targetSize } from './key_detect.js';
import { effectiveZoom } from '../core/zoom.js';

const DEFAULT_SIZE = { w: 343, h: 1040 };

const isGif = (f) => f.type === 'image/gif' || /\.gif$/i.test(f.name ?? '');
const isPng = (f) => f.type === 'image/png' || /\.png$/i.test(f.name ?? '');

/** The display picture (the first GIF, else the first file) and the marker picture (a PNG, preferably a map). */
export function pickImportFiles(files) {
  const list = [...(files ?? [])];
  const display = list.find(isGif) ?? list[0] ?? null;
  const pngs = list.filter((f) => f !== display && isPng(f));
  const marker = pngs.find((f) => /map|bind|mask/i.test(f.name ?? '')) ?? pngs[0] ?? null;
  return { display, animated: Boolean(display && isGif(display)), marker };
}

export function importNameLine({ display, marker }) {
  const shown = display?.name || 'instrument';
  return marker ? `${shown} + ${marker.name || 'markers'}` : shown;
}

function readDataUrl(win, file) {
  return new Promise((resolve, reject) => {
    const reader = new win.FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

async function decodeImage(win, url) {
  const img = new win.Image();
  img.src = url;
  await img.decode();
  return img;
}

function canvasOf(doc, w, h) {
  const canvas = doc.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  return canvas;
}

/** A canvas as a PNG object URL (a data: URL where no object URL can be made); null when it cannot be encoded. */
async function pngUrl(win, canvas) {
  try {
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (blob && typeof win.URL.createObjectURL === 'function') return win.URL.createObjectURL(blob);
    return canvas.toDataURL('image/png');
  } catch {
    /* a canvas that cannot be encoded leaves the picture to the caller */
    return null;
  }
}

function maskDataUrl(win, mask) {
  const canvas = canvasOf(win.document, mask.width, mask.height);
  canvas.getContext('2d').putImageData(new win.ImageData(mask.rgba, mask.width, mask.height), 0, 0);
  return canvas.toDataURL('image/png');
}

function viewerLimits(win) {
  const zoom = effectiveZoom(win);
  return { viewerWidth: viewerWidth(win), zoom: Number.isFinite(zoom) && zoom > 0 ? zoom : 1 };
}

/** The key regions of a marker picture at the chart's size, and the picture without its red as a still picture. */
export async function detectKeys(win, img) {
  const iw = img.naturalWidth || DEFAULT_SIZE.w;
  const ih = img.naturalHeight || DEFAULT_SIZE.h;
  const { scale, W, H } = targetSize(iw, ih, viewerLimits(win));
  const canvas = canvasOf(win.document, W, H);
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  ctx.imageSmoothingEnabled = scale >= 0.999;
  ctx.drawImage(img, 0, 0, W, H);
  const shown = ctx.getImageData(0, 0, W, H);
  const untouched = new Uint8ClampedArray(shown.data);
  clearMarkers(shown.data);
  ctx.putImageData(shown, 0, 0);
  const regions = findKeyRegions(untouched, W, H).map((r) => ({
    idx: r.idx,
    bbox: r.bbox,
    centroid: r.centroid,
    area: r.area,
    maskDataUrl: maskDataUrl(win, keyMaskRgba(r, W)),
  }));
  return { W, H, regions, background: regions.length ? await pngUrl(win, canvas) : null };
}

async function cleanPicture(win, img, W, H) {
  const canvas = canvasOf(win.document, W, H);
  const ctx = canvas.getContext('2d');
  ctx.imageSmoothingEnabled = true;
  ctx.drawImage(img, 0, 0, W, H);
  return pngUrl(win, canvas);
}

async function runImport(win, picked) {
  importLog(win, 'Import instrument: reading...');
  const displayUrl = picked.animated ? win.URL.createObjectURL(picked.display) : await readDataUrl(win, picked.display);
  const displayImg = await decodeImage(win, displayUrl);
  const markerImg = picked.marker ? await decodeImage(win, await readDataUrl(win, picked.marker)) : displayImg;
  const dropGif = () => {
    if (picked.animated) win.URL.revokeObjectURL(displayUrl);
  };
  if (picked.animated && !picked.marker) {
    importLog(
      win,
      'Import instrument: for a GIF, also provide a marker file (transparent PNG). Select both files at the same time.',
    );
    setInstrumentGifSource(win, null);
    return dropGif();
  }
  importLog(win, 'Import instrument: analyzing...');
  const found = await detectKeys(win, markerImg);
  if (!found.regions.length) {
    importLog(win, 'Import instrument: no zones detected (marker file).');
    return dropGif();
  }
  let background = found.background;
  if (picked.marker) {
    const clean = await cleanPicture(win, displayImg, found.W, found.H);
    if (clean) {
      if (background?.startsWith('blob:')) win.URL.revokeObjectURL(background);
      background = clean;
    }
  }
  if (!background) throw new Error('the picture could not be encoded');
  installChart(win, { W: found.W, H: found.H, background, regions: found.regions });
  setInstrumentGifSource(win, picked.animated ? displayUrl : null);
  return undefined;
}

/** Imports the chosen files; false when the import failed (the chart then stays as it was). */
export async function handleInstrumentImportFiles(win, files, input = null) {
  const picked = pickImportFiles(files);
  try {
    if (!picked.display) return true;
    showFileName(win, byId(win, 'importInstrumentName'), importNameLine(picked), 'noFileChosen');
    await runImport(win, picked);
    return true;
  } catch (error) {
    importLog(win, 'Import instrument: error.');
    importLog(win, `Import instrument: ${error?.message ?? error}`);
    return false;
  } finally {
    if (input) input.value = '';
  }
}

export function bindInstrumentImport(win) {
  const input = byId(win, 'importInstrumentFile');
  const btn = byId(win, 'importInstrumentBtn');
  if (!input || !btn || input.dataset.tvBound) return;
  input.dataset.tvBound = '1';
  input.multiple = true;
  input.accept = '.png,.gif,image/png,image/gif';
  btn.addEventListener('click', () => input.click());
  input.addEventListener('change', () => handleInstrumentImportFiles(win, input.files, input));
  importLog(win, 'Import instrument: ready.');
}
