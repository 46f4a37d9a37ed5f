// The start-up wait: draw the chart once its picture and key masks have loaded.
import { bgImg, imageSettled, maskImgs } from './chart.js';

const POLL_MS = 50;
export const READY_STATUS = 'Ready. Default binding loaded (you can still import another JSON file).';

export function chartImagesSettled() {
  if (!imageSettled(bgImg)) return false;
  for (const img of maskImgs.values()) if (!imageSettled(img)) return false;
  return true;
}

/** Polls every 50 ms until the pictures have loaded (or failed), then calls `ready`. */
export function waitImages(win, ready) {
  const check = () => {
    if (!chartImagesSettled()) {
      win.setTimeout(check, POLL_MS);
      return;
    }
    ready();
  };
  check();
}
