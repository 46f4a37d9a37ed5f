// Installing another instrument chart (an imported picture or a preset's snapshot), and the snapshot of the chart
// in force that presets store.
import { report } from '../core/report.js';
import { setInstrumentGifSource } from './gif_source.js';
import { reportToLog } from '../core/page_log.js';
import { setDisplayBaselineFromCurrent } from './baseline.js';
import { updateBgLayer } from './bg_layer.js';
import { DATA, copyRegion } from './chart.js';
import { resizeChart } from './chart_sync.js';
import { draw } from './key_highlight.js';
import { reseatChart } from './reseat.js';
import { checkedSnapshot } from './snapshot_check.js';
import { waitImages } from './startup.js';
import { applyZoom, updateZoomPolicy, updateZoomPolicySoon } from '../core/zoom.js';

const PRESET_ERROR = 'Import instrument: preset error.';

/** The object URL of the still picture of the last import, released when another picture replaces it. */
export let importedBgObjectUrl = null;

export const importLog = (win, line) => reportToLog('info', line, win);

function leaveSequenceMode(win) {
  win.sequenceMode = false;
  win.__qb_sequenceMode = false;
}

const positive = (n) => (Number.isFinite(n) && n > 0 ? Math.round(n) : null);

function replaceBackground(win, url) {
  if (importedBgObjectUrl && importedBgObjectUrl !== url) win.URL.revokeObjectURL(importedBgObjectUrl);
  importedBgObjectUrl = String(url).startsWith('blob:') ? url : null;
  DATA.background = url;
}

/** Makes { W, H, background, regions } the chart: size, picture, regions, caches, zoom, drawing and baseline. */
export function installChart(win, result) {
  const W = positive(result.W);
  const H = positive(result.H);
  leaveSequenceMode(win);
  if (W && H) {
    DATA.W = W;
    DATA.H = H;
    resizeChart(win, W, H);
    updateBgLayer(win);
  }
  replaceBackground(win, result.background);
  DATA.regions.length = 0;
  for (const r of result.regions) DATA.regions.push(copyRegion(r));
  leaveSequenceMode(win);
  reseatChart();
  try {
    applyZoom(win);
    draw(win);
    setDisplayBaselineFromCurrent();
    importLog(win, `Import instrument: appliqué (${DATA.regions.length} touches).`);
  } catch (error) {
    report('instrument import: apply', error);
    importLog(win, "Import instrument: erreur d'application.");
  }
  // The keys show as soon as the new picture and masks have loaded.
  waitImages(win, () => draw(win));
  for (const fx of win.document.querySelectorAll('#seqHighlight .keyPulseFX')) fx.remove();
  updateBgLayer(win);
  updateZoomPolicy(win);
  updateZoomPolicySoon(win);
}

/** A URL as a data: URL: fetched and read when it is another kind; unchanged when it cannot be fetched. */
async function asDataUrl(win, url) {
  if (typeof url !== 'string' || url.startsWith('data:')) return url ?? null;
  try {
    const blob = await (await win.fetch(url)).blob();
    return await new Promise((resolve, reject) => {
      const reader = new win.FileReader();
      reader.onload = () => resolve(reader.result);
      reader.onerror = () => reject(reader.error);
      reader.readAsDataURL(blob);
    });
  } catch {
    /* a picture that cannot be read back is stored by its address */
    return url;
  }
}

/** The chart in force as a snapshot whose pictures are data: URLs; null on failure. */
export async function currentInstrumentPayload(win) {
  try {
    const gif = win.__qb_instrumentGifUrl;
    const regions = [];
    for (const r of DATA.regions) {
      regions.push({
        idx: Number(r.idx),
        bbox: Array.isArray(r.bbox) ? [...r.bbox] : [],
        centroid: Array.isArray(r.centroid) ? [...r.centroid] : [],
        area: Number(r.area) || 0,
        maskDataUrl: await asDataUrl(win, r.maskDataUrl),
      });
    }
    return {
      version: 1,
      W: Number.isFinite(DATA.W) ? DATA.W : null,
      H: Number.isFinite(DATA.H) ? DATA.H : null,
      backgroundDataUrl: await asDataUrl(win, DATA.background),
      gifDataUrl: gif === null || gif === undefined ? null : await asDataUrl(win, gif),
      regions,
    };
  } catch (error) {
    importLog(win, `Import instrument: snapshot failed: ${error?.message ?? error}`);
    return null;
  }
}

/** Installs a snapshot; `label` names it on the instrument's file line. */
export async function applyInstrumentPayload(win, inst, label, showName) {
  const result = await checkedSnapshot(win, inst);
  if (!result) {
    importLog(win, PRESET_ERROR);
    return false;
  }
  try {
    installChart(win, result);
    let gifUrl = null;
    if (result.gif) gifUrl = win.URL.createObjectURL(await (await win.fetch(result.gif)).blob());
    setInstrumentGifSource(win, gifUrl);
    if (label) showName(String(label));
    return true;
  } catch (error) {
    importLog(win, `${PRESET_ERROR} ${error?.message ?? error}`);
    return false;
  }
}
