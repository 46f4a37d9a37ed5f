// The display baseline: a copy of the chart taken when an instrument is applied, re-applied by the editor's Clear.
import { DATA, copyRegion } from './chart.js';
import { reseatChart } from './reseat.js';

export const displayBaseline = { background: null, regions: [], W: null, H: null };

export function setDisplayBaselineFromCurrent() {
  displayBaseline.background = DATA.background;
  displayBaseline.regions = DATA.regions.map(copyRegion);
  displayBaseline.W = DATA.W;
  displayBaseline.H = DATA.H;
}

/**
 * Re-applies the baseline to the chart; nothing while it has no background. `view.resize(w, h)` and
 * `view.repaint()` size and repaint what shows the chart when the baseline carries a size.
 */
export function restoreDisplayBaseline(view = {}) {
  if (!displayBaseline.background) return false;
  DATA.background = displayBaseline.background;
  const { W, H } = displayBaseline;
  if (W && H) {
    DATA.W = W;
    DATA.H = H;
    view.resize?.(W, H);
    view.repaint?.();
  }
  DATA.regions.length = 0;
  for (const r of displayBaseline.regions) DATA.regions.push(copyRegion(r));
  reseatChart();
  return true;
}
