// The animated instrument picture shown as the chart's picture: its object URL is kept until another replaces it.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { updateBgLayer } from '../fingering/bg_layer.js';

export function createGifSource(win) {
  let remembered = null;
  return (url) => {
    const next = url || null;
    if (remembered && remembered !== next) attempt('picture url release', () => win.URL.revokeObjectURL(remembered));
    remembered = next;
    win.__qb_instrumentGifUrl = next;
    const box = byId(win, 'seqHighlight');
    if (box) {
      box.style.backdropFilter = next ? 'none' : '';
      box.style.webkitBackdropFilter = next ? 'none' : '';
    }
    updateBgLayer(win);
  };
}
