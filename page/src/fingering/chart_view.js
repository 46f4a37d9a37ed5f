// The chart's elements inside its container `canvasWrap`: picture layer, overlays, canvas and highlight boxes.
import { DATA } from './chart.js';
import { DARK_CANVAS_FILTER, OWN_DARK_CLASS } from '../core/dark_look.js';

const STYLE_ID = 'tvFingeringChartStyle';

// The dark theme inverts every canvas but those that draw the dark look themselves; the key colours are computed to
// compensate.
const CHART_CSS = `
#canvasWrap { position: relative; }
#bgLayer { position: absolute; left: 0; top: 0; z-index: 0; width: 0; height: 0; border-radius: 10px;
  pointer-events: none; transform-origin: top left; }
#cv { background: transparent; position: relative; z-index: 1; transform-origin: top left; display: block; }
#seqGifOverlay, #seqMultiHighlights, #seqHighlight { position: absolute; left: 0; top: 0; pointer-events: none; }
#fingeringNotesDockHost { display: none !important; pointer-events: none; }
body.dark canvas { filter: ${DARK_CANVAS_FILTER}; }
body.dark canvas.${OWN_DARK_CLASS} { filter: none; }
`;

const LAYERS = [
  { tag: 'div', id: 'bgLayer' },
  { tag: 'div', id: 'seqGifOverlay', hidden: true, child: { tag: 'img', id: 'seqGifOverlayImg', alt: '' } },
  { tag: 'canvas', id: 'cv' },
  { tag: 'div', id: 'seqMultiHighlights' },
  { tag: 'div', id: 'seqHighlight', hidden: true, child: { tag: 'div', id: 'seqNoteLabel' } },
  { tag: 'div', id: 'fingeringNotesDockHost', hidden: true },
];

function element(doc, { tag, id, alt, hidden, child }) {
  const el = doc.getElementById(id) ?? doc.createElement(tag);
  el.id = id;
  if (alt !== undefined) el.alt = alt;
  if (hidden) el.style.display = 'none';
  if (child) el.append(element(doc, child));
  return el;
}

function installStyle(doc) {
  if (doc.getElementById(STYLE_ID)) return;
  const style = doc.createElement('style');
  style.id = STYLE_ID;
  style.textContent = CHART_CSS;
  doc.head.append(style);
}

/** Sizes the canvas (only where it differs: a resize clears it) and the picture layer to w x h. */
export function sizeChartView(doc, w, h) {
  const cv = doc.getElementById('cv');
  if (cv && cv.width !== w) cv.width = w;
  if (cv && cv.height !== h) cv.height = h;
  const layer = doc.getElementById('bgLayer');
  if (layer) {
    layer.style.width = `${w}px`;
    layer.style.height = `${h}px`;
  }
}

/** Builds the chart's elements in `canvasWrap`; false when the page has no such container. */
export function mountChartView(doc) {
  const wrap = doc.getElementById('canvasWrap');
  if (!wrap) return false;
  installStyle(doc);
  for (const layer of LAYERS) wrap.append(element(doc, layer));
  const cv = doc.getElementById('cv');
  cv.width = DATA.W;
  cv.height = DATA.H;
  return true;
}
