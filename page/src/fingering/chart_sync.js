// Keeps what shows the chart in step with DATA: the canvas and picture layer sized to it, the layer repainted.
import { hasTilesView, setTilesCanvasSize } from '../core/tiles_view.js';
import { restoreDisplayBaseline } from './baseline.js';
import { updateBgLayer } from './bg_layer.js';
import { sizeChartView } from './chart_view.js';

/** Sizes the canvas and the picture layer to w x h: through the tiles' own sizing when the page has it. */
export function resizeChart(win, w, h) {
  if (hasTilesView(win)) setTilesCanvasSize(win, w, h);
  else sizeChartView(win.document, w, h);
}

/** Re-applies the display baseline to the chart and to what shows it; false when there is no baseline yet. */
export function restoreBaselineOnPage(win) {
  return restoreDisplayBaseline({ resize: (w, h) => resizeChart(win, w, h), repaint: () => updateBgLayer(win) });
}
