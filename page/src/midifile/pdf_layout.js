// Page layout of the fingering PDF, the title and track label, and its file name.

export const PAGE = { W: 900, H: 1270, MARGIN: 45, HEADER: 60, COLS: 8, LABEL_H: 26, GAP_X: 12, GAP_Y: 16 };

export function pdfLayout(baseW, baseH) {
  const usable = PAGE.W - 2 * PAGE.MARGIN;
  const cellW = Math.floor((usable - PAGE.GAP_X * (PAGE.COLS - 1)) / PAGE.COLS);
  const scale = cellW / baseW;
  const tileW = Math.floor(baseW * scale);
  const tileH = Math.floor(baseH * scale) + PAGE.LABEL_H;
  const rows = Math.max(1, Math.floor((PAGE.H - 2 * PAGE.MARGIN - PAGE.HEADER + PAGE.GAP_Y) / (tileH + PAGE.GAP_Y)));
  return { cellW, scale, tileW, tileH, rows, perPage: rows * PAGE.COLS };
}

export function tileOrigin(layout, i) {
  const c = i % PAGE.COLS;
  const r = Math.floor(i / PAGE.COLS);
  return {
    x: PAGE.MARGIN + c * (layout.tileW + PAGE.GAP_X),
    y: PAGE.MARGIN + PAGE.HEADER + r * (layout.tileH + PAGE.GAP_Y),
  };
}

export function stripMidiExt(name) {
  return String(name ?? '')
    .replace(/\s+/g, ' ')
    .trim()
    .replace(/\.(mid|midi|kar)\s*$/i, '')
    .trim();
}

const IMPORT_LABEL = /^import(er)?\s+midi$/i;

export function getSongName(win) {
  const file = String(win.currentMidiFileName || win.loadedMidiName || '').trim();
  if (file && !IMPORT_LABEL.test(file)) return stripMidiExt(file);
  let best = null;
  for (const el of win.document.body?.querySelectorAll('*') ?? []) {
    const t = String(el.textContent ?? '').trim();
    if (/^midi:\s*/i.test(t) && t.length < 200 && (best === null || t.length < best.length)) best = t;
  }
  if (best !== null) return stripMidiExt(best.replace(/^midi:\s*/i, ''));
  for (const input of win.document.querySelectorAll('input[type=file]')) {
    const accept = String(input.accept ?? '').toLowerCase();
    const f = input.files?.[0];
    if (f && ['.mid', 'midi', '.kar'].some((a) => accept.includes(a))) return String(f.name).replace(/\.[^.]*$/, '');
  }
  return 'Unknown Song';
}

export function getSelectedTrackName(win) {
  const sel = win.document.getElementById('midiTrackSelect');
  const o = sel && sel.selectedIndex >= 0 ? sel.options[sel.selectedIndex] : null;
  const t = String(o?.textContent ?? '').trim();
  return !o || sel.value === '' || !t ? 'Unknown Track' : t;
}

const slug = (text, n) =>
  String(text)
    .replace(/[^A-Za-z0-9]/g, '_')
    .toLowerCase()
    .slice(0, n);

export function pdfFileName(title, track) {
  return `${slug(stripMidiExt(title), 15)}_${slug(track, 10)}_sax.pdf`;
}
