// The pressed keys of the current note in the single-note view, painted on the canvas over the picture layer.
import { idxToRegion, imageDrawable, maskImgs } from './chart.js';
import { regionsOfNote } from './binding.js';
import { normalizeNoteKey } from './note_key.js';
import { pressedKeyFill } from '../core/notes_grid.js';

/** Region indices shown as pressed, in insertion order. */
export const selected = new Set();

/** Fill of a pressed key when the page offers no note colours. */
const PLAIN_KEY_FILL = 'rgba(0,0,0,1)';

/** The note key in the editor's note field. */
export function currentNoteKey(win) {
  return normalizeNoteKey(win.document.getElementById('note')?.value ?? '');
}

function sequenceShown(win) {
  return win.__qb_sequenceMode === true;
}

const keyFill = (win) => pressedKeyFill(win, currentNoteKey(win)) ?? PLAIN_KEY_FILL;

function paintKey(win, ctx, region, mask, fill) {
  const [x0, y0, x1, y1] = region.bbox;
  const w = x1 - x0 + 1;
  const h = y1 - y0 + 1;
  const key = win.document.createElement('canvas');
  key.width = w;
  key.height = h;
  const kctx = key.getContext('2d');
  kctx.fillStyle = fill;
  kctx.fillRect(0, 0, w, h);
  kctx.globalCompositeOperation = 'destination-in';
  kctx.drawImage(mask, 0, 0, w, h);
  ctx.drawImage(key, x0, y0);
}

/** Paints the keys of `selected`; nothing while a sequence is shown. */
export function draw(win) {
  if (sequenceShown(win)) return;
  const cv = win.document.getElementById('cv');
  const ctx = cv?.getContext('2d');
  if (!ctx) return;
  ctx.clearRect(0, 0, cv.width, cv.height);
  const fill = keyFill(win);
  for (const idx of selected) {
    const region = idxToRegion.get(idx);
    const mask = maskImgs.get(idx);
    if (!region || !imageDrawable(mask)) continue;
    try {
      paintKey(win, ctx, region, mask, fill);
    } catch {
      // This key shows at the next draw.
    }
  }
}

/** Selects the regions bound to `key` (looked up unchanged) and draws them. */
export function loadSelectionFromNote(win, key) {
  selected.clear();
  for (const idx of regionsOfNote(key) ?? []) selected.add(idx);
  draw(win);
}
