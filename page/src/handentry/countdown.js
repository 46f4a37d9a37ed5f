// The full-window count-down before REC records: 3, 2, 1 (650 ms each) and PLAY (520 ms). A run ends early, and
// does not complete, as soon as another run, a cancel or a reset has superseded it.
import { byId } from '../core/dom.js';

export const FRAMES = Object.freeze([
  { text: '3', sub: 'Get ready', step: 'prep', ms: 650 },
  { text: '2', sub: 'Get ready', step: 'prep', ms: 650 },
  { text: '1', sub: 'Get ready', step: 'prep', ms: 650 },
  { text: 'PLAY', sub: 'Recording', step: 'play', ms: 520 },
]);

function overlay(win) {
  let el = byId(win, 'tvSketchRecCountdown');
  if (el) return el;
  el = win.document.createElement('div');
  el.id = 'tvSketchRecCountdown';
  el.setAttribute('aria-hidden', 'true');
  el.innerHTML =
    '<div class="tv-cd-wrap"><div class="tv-cd-ring"></div><div class="tv-cd-text">3</div>' +
    '<div class="tv-cd-sub">Get ready</div></div>';
  win.document.body.append(el);
  return el;
}

function showFrame(win, frame) {
  const el = overlay(win);
  el.dataset.step = frame.step;
  el.classList.add('tv-show');
  el.classList.remove('tv-pulse');
  void el.offsetWidth;
  el.classList.add('tv-pulse');
  el.querySelector('.tv-cd-text').textContent = frame.text;
  el.querySelector('.tv-cd-sub').textContent = frame.sub;
}

export function hideCountdown(win) {
  const el = byId(win, 'tvSketchRecCountdown');
  if (!el) return;
  el.classList.remove('tv-show', 'tv-pulse');
  delete el.dataset.step;
}

/** Shows the frames in turn; resolves true when they all ran while `stillMine()` held, else false. */
export async function runCountdown(win, stillMine) {
  for (const frame of FRAMES) {
    if (!stillMine()) return (hideCountdown(win), false);
    showFrame(win, frame);
    await new Promise((resolve) => win.setTimeout(resolve, frame.ms));
  }
  hideCountdown(win);
  return stillMine();
}
