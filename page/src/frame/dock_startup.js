// Start-up pieces of the dock manager: the Instrument Setup window's own bindings, and the dock zone's scroll
// smoothing (no transitions or shadows while it scrolls).
import { byId } from '../core/dom.js';
import { isWindowOpen, toggleMinimized } from '../core/window_frame.js';
import { closeCarnettoPopup } from './dock.js';

const SCROLL_QUIET_MS = 120;

export function bindSetupWindow(win) {
  const el = byId(win, 'carnettoPopup');
  const backdrop = byId(win, 'carnettoBackdrop');
  if (!el || !backdrop) return;
  const close = () => closeCarnettoPopup(win);
  backdrop.addEventListener('click', close);
  byId(win, 'carnettoCloseX')?.addEventListener('click', close);
  byId(win, 'carnettoMinBtn')?.addEventListener('click', () => toggleMinimized(el, byId(win, 'carnettoMinBtn')));
  win.document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && el.style.display !== 'none' && isWindowOpen(el)) close();
  });
}

export function bindScrollSmoothing(win, zoneEl) {
  if (!zoneEl) return;
  let timer = null;
  const onScroll = () => {
    zoneEl.classList.add('is-scrolling');
    if (timer !== null) win.clearTimeout(timer);
    timer = win.setTimeout(() => {
      timer = null;
      zoneEl.classList.remove('is-scrolling');
    }, SCROLL_QUIET_MS);
  };
  for (const ev of ['scroll', 'wheel', 'touchmove']) zoneEl.addEventListener(ev, onScroll, { passive: true });
}
