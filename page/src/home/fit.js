// Home always fits its view without scrolling: it is compacted in three steps (dense, no information strip,
// tight) as the view shrinks or the content overflows, and scaled down only as a last resort.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';

export const FIT_CLASSES = ['tv-home-fit-dense', 'tv-home-fit-hide-info', 'tv-home-fit-tight', 'tv-home-fit-scale'];
const STEPS = [
  { cls: 'tv-home-fit-dense', minW: 1480, minH: 920 },
  { cls: 'tv-home-fit-hide-info', minW: 1220, minH: 760 },
  { cls: 'tv-home-fit-tight', minW: 1120, minH: 690 },
];

/**
 * The fit of content measured by `measure()` ({width, height}, measured again after each `add(cls)`) in a view of
 * inner size W x H: the classes added and the scale (1, or below 0.998 with the scaled height in whole pixels).
 * W and H are the view's client size: its inset counts as room, so content as wide as its box does not overflow.
 */
export function planFit(W, H, measure, add = () => {}) {
  const classes = [];
  if (!(W > 0) || !(H > 0)) return { classes, scale: 1 };
  let size = measure();
  if (!(size.width > 0) || !(size.height > 0)) return { classes, scale: 1 };
  const overflows = () => size.width > W - 2 || size.height > H - 2;
  for (const step of STEPS) {
    if (!(overflows() || W < step.minW || H < step.minH)) continue;
    classes.push(step.cls);
    add(step.cls);
    size = measure();
  }
  let s = Math.min(1, (W - 4) / size.width, (H - 8) / size.height);
  if (!(s > 0)) s = 1;
  // Nearly fitting content (0.995 and up) is left unscaled; the compaction steps set how far it may shrink.
  if (!(s < 0.995)) return { classes, scale: 1 };
  let floor = 0.92;
  if (classes.includes('tv-home-fit-hide-info')) floor = 0.88;
  if (classes.includes('tv-home-fit-tight') && H < 640) floor = 0.84;
  s = Math.max(s, floor);
  if (!(s < 0.998)) return { classes, scale: 1 };
  classes.push('tv-home-fit-scale');
  return { classes, scale: Number(s.toFixed(4)), height: Math.ceil(size.height * s) };
}

export function fitWrapper(win) {
  const home = byId(win, 'viewerHome');
  if (!home) return null;
  let wrap = byId(win, 'tvHomeViewportFit');
  if (!wrap) {
    wrap = win.document.createElement('div');
    wrap.id = 'tvHomeViewportFit';
    wrap.append(...home.childNodes);
    home.append(wrap);
    home.classList.add('tv-home-fit-ready');
  }
  return wrap;
}

function shown(win, el) {
  const cs = win.getComputedStyle(el);
  return cs.display !== 'none' && cs.visibility !== 'hidden';
}

const lastSizes = new WeakMap();

/**
 * Fits Home to its view. With `onlyIfResized` (a window event's re-check) the fit is kept when the view has the
 * size of the last fit: the view is measured before anything is written, so an unchanged view costs one layout.
 */
export function fitHomeViewport(win, { onlyIfResized = false } = {}) {
  const home = byId(win, 'viewerHome');
  const wrap = fitWrapper(win);
  if (!home || !wrap) return;
  // Hidden by its own style (another view is shown): nothing to measure.
  const hidden = home.style.display === 'none';
  const before = hidden ? '' : `${home.clientWidth}x${home.clientHeight}`;
  if (onlyIfResized && lastSizes.get(win) === before) return;
  home.classList.remove(...FIT_CLASSES);
  Object.assign(wrap.style, { transform: '', width: '100%', height: 'auto' });
  if (hidden || !shown(win, home)) return void lastSizes.set(win, '');
  const W = home.clientWidth;
  const H = home.clientHeight;
  lastSizes.set(win, `${W}x${H}`);
  const measure = () => {
    const box = wrap.getBoundingClientRect();
    return { width: Math.max(wrap.scrollWidth, box.width), height: Math.max(wrap.scrollHeight, box.height) };
  };
  const plan = planFit(W, H, measure, (cls) => home.classList.add(cls));
  if (plan.scale === 1) return;
  home.classList.add('tv-home-fit-scale');
  Object.assign(wrap.style, {
    width: `${100 / plan.scale}%`,
    transform: `scale(${plan.scale.toFixed(4)})`,
    height: `${plan.height}px`,
  });
}

const schedulers = new WeakMap();

/**
 * Asks for a fit at the next animation frame; a newer request replaces a pending one, and a pending fit is forced
 * when any of the requests it replaces was (a change of Home's content rather than a window event).
 */
export function scheduleFit(win, { onlyIfResized = false } = {}) {
  const pending = schedulers.get(win);
  if (pending) win.cancelAnimationFrame(pending.frame);
  const ask = { onlyIfResized: onlyIfResized && (pending?.onlyIfResized ?? true), frame: 0 };
  ask.frame = win.requestAnimationFrame(() => {
    schedulers.delete(win);
    attempt('home fit', () => fitHomeViewport(win, ask));
  });
  schedulers.set(win, ask);
}

/** The re-checks after a window event (resize, focus, visibility...): each refits only a view whose size changed. */
export function burst(win, delays = [0, 80, 220, 500]) {
  const ask = () => scheduleFit(win, { onlyIfResized: true });
  ask();
  for (const ms of delays) win.setTimeout(ask, ms);
}
