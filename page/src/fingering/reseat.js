// Re-seating: after DATA changed, every cache and the normalised binding are rebuilt from it.
import { noteMapRaw, rebuildNormalizedMap } from './binding.js';
import { refillRegionCaches, reloadBackground, reloadMasks } from './chart.js';

export function reseatChart() {
  refillRegionCaches();
  rebuildNormalizedMap(noteMapRaw);
  reloadMasks();
  reloadBackground();
}
