// The animated instrument picture shown as the chart's picture: its object URL is kept until another replaces it.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { updateBgLayer } from './bg_layer.js';

const remembered = new WeakMap();

/** Shows the animated picture at `url` as the chart's picture (null: none); the URL shown before is released. */
export function setInstrumentGifSource(win, url) {
  const next = url || null;
  const before = remembered.get(win) ?? null;
  if (before && before !== next) attempt('picture url release', () => win.URL.revokeObjectURL(before));
  remembered.set(win, next);
  win.__qb_instrumentGifUrl = next;
  const box = byId(win, 'seqHighlight');
  if (box) {
    box.style.backdropFilter = next ? 'none' : '';
    box.style.webkitBackdropFilter = next ? 'none' : '';
  }
  updateBgLayer(win);
}
