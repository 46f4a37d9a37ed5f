// The fingering PDF of the current sequence: for each note the instrument picture with its keys in red and the
// note's name, 24 diagrams to an A4 page, drawn on a canvas and placed as JPEG pages by jsPDF (bundled, and loaded
// with its helpers only when a PDF is first built: the page starts without them).
import { DATA, bgImg, idxToRegion, imageDrawable, maskImgs } from '../fingering/chart.js';
import { PAGE, getSelectedTrackName, getSongName, pdfFileName, pdfLayout, tileOrigin } from './pdf_layout.js';
import { rafYield } from './export_midi.js';
import { hostSave, hostSaves } from '../core/save_text.js';
import { normalizeNoteKey } from '../fingering/note_key.js';
import { displayNoteName } from '../grid/render.js';
import { showAlert } from '../core/ask.js';

const WHITE = 'rgba(255, 255, 255, 0.95)';
const RED = 'rgba(255, 0, 0, 0.90)';

function canvas(doc, w, h) {
  const c = doc.createElement('canvas');
  c.width = w;
  c.height = h;
  return c;
}

function maskFill(doc, mask, w, h, color) {
  const c = canvas(doc, w, h);
  const g = c.getContext('2d');
  g.fillStyle = color;
  g.fillRect(0, 0, w, h);
  g.globalCompositeOperation = 'destination-in';
  g.drawImage(mask, 0, 0, w, h);
  return c;
}

function regionBoxes() {
  const out = [];
  for (const [idx, r] of idxToRegion) {
    const mask = maskImgs.get(idx);
    if (!Array.isArray(r.bbox) || !imageDrawable(mask)) continue;
    const [x0, y0, x1, y1] = r.bbox;
    const w = x1 - x0 + 1;
    const h = y1 - y0 + 1;
    if (w > 0 && h > 0) out.push({ idx, x0, y0, w, h, mask });
  }
  return out;
}

/** The base picture with every key white and one red overlay per key, or null while the picture is not loaded. */
export function preparePdfRenderCache(doc) {
  if (!(DATA.W > 0 && DATA.H > 0) || !imageDrawable(bgImg)) return null;
  const base = canvas(doc, DATA.W, DATA.H);
  const g = base.getContext('2d');
  g.drawImage(bgImg, 0, 0, DATA.W, DATA.H);
  const red = new Map();
  for (const b of regionBoxes()) {
    g.drawImage(maskFill(doc, b.mask, b.w, b.h, WHITE), b.x0, b.y0);
    red.set(b.idx, { img: maskFill(doc, b.mask, b.w, b.h, RED), x: b.x0, y: b.y0 });
  }
  return { base, red };
}

function drawOne(doc, g, cache, x, y, keys) {
  if (cache) {
    g.clearRect(x, y, DATA.W, DATA.H);
    g.drawImage(cache.base, x, y);
    for (const k of keys) {
      const o = cache.red.get(k);
      if (o) g.drawImage(o.img, x + o.x, y + o.y);
    }
    return;
  }
  if (imageDrawable(bgImg)) g.drawImage(bgImg, x, y, DATA.W, DATA.H);
  const boxes = regionBoxes();
  for (const b of boxes) g.drawImage(maskFill(doc, b.mask, b.w, b.h, WHITE), x + b.x0, y + b.y0);
  for (const b of boxes) if (keys.has(b.idx)) g.drawImage(maskFill(doc, b.mask, b.w, b.h, RED), x + b.x0, y + b.y0);
}

const noteOf = (item) => (item && typeof item === 'object' ? item.note : item);

function keysFor(win, memo, item) {
  const key = normalizeNoteKey(String(noteOf(item) ?? '').trim());
  if (!memo.has(key)) {
    const map = win.__tvFingering?.noteMap ?? win.noteMap ?? {};
    memo.set(key, new Set(key && Array.isArray(map[key]) ? map[key] : []));
  }
  return memo.get(key);
}

function drawPage(win, g, layout, cache, items, memo, title, track) {
  g.fillStyle = '#fff';
  g.fillRect(0, 0, PAGE.W, PAGE.H);
  g.fillStyle = '#111';
  g.font = 'bold 28px system-ui';
  g.fillText(title, PAGE.MARGIN, 38);
  g.font = '18px system-ui';
  g.fillText(`Track: ${track}`, PAGE.MARGIN, 60);
  items.forEach((item, i) => {
    const { x, y } = tileOrigin(layout, i);
    g.save();
    g.translate(x, y);
    g.scale(layout.scale, layout.scale);
    drawOne(win.document, g, cache, 0, 0, keysFor(win, memo, item));
    g.restore();
    const band = y + Math.floor(DATA.H * layout.scale);
    g.fillStyle = '#fff';
    g.fillRect(x, band, layout.tileW, PAGE.LABEL_H);
    const raw = String(noteOf(item) ?? '').trim();
    const name = displayNoteName(win, raw) ?? raw;
    g.fillStyle = '#111';
    g.font = 'bold 16px system-ui';
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.fillText(String(name), x + layout.tileW / 2, band + PAGE.LABEL_H / 2);
    g.textAlign = 'start';
    g.textBaseline = 'alphabetic';
  });
}

/** Builds the PDF of the current sequence; resolves to { name, pages, bytes } or null when there is nothing. */
export async function buildSequencePdf(win, items) {
  const title = getSongName(win);
  const track = getSelectedTrackName(win);
  const layout = pdfLayout(DATA.W, DATA.H);
  const { jsPDF } = await import('jspdf');
  const pdf = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4' });
  const cache = preparePdfRenderCache(win.document);
  const memo = new Map();
  const page = canvas(win.document, PAGE.W, PAGE.H);
  const g = page.getContext('2d');
  const pages = Math.ceil(items.length / layout.perPage);
  for (let p = 0; p < pages; p += 1) {
    drawPage(win, g, layout, cache, items.slice(p * layout.perPage, (p + 1) * layout.perPage), memo, title, track);
    await rafYield(win);
    if (p > 0) pdf.addPage();
    pdf.addImage(page.toDataURL('image/jpeg', 0.55), 'JPEG', 10, 10, 190, 277, undefined, 'FAST');
  }
  return { name: pdfFileName(title, track), pages, pdf };
}

export async function exportPartitionPDF(win) {
  const items = Array.isArray(win.lastSeqItems) ? win.lastSeqItems : [];
  if (!items.length) return void showAlert(win, 'No sequence to export.');
  try {
    const out = await buildSequencePdf(win, items);
    const bytes = new Uint8Array(out.pdf.output('arraybuffer'));
    win.__tvLastPdfExport = { name: out.name, pages: out.pages, bytes };
    // With a host the native dialog decides: a cancelled dialog saves nothing. Only a page without a host downloads.
    if (hostSaves(win)) return void (await hostSave(win, out.name, 'application/pdf', bytes));
    out.pdf.save(out.name);
  } catch (err) {
    /* the alert tells the user */
    win.console?.error?.(err);
    showAlert(win, 'PDF export failed.');
  }
}
