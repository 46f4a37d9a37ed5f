// The left panel's collapse to a 46 px strip: decided from the window width and the panel's last expanded width,
// forced by the Scales and Help & Tips pages, overridden by the player's remembered choice.
import { pollWhileAwake } from '../core/awake.js';
import { byId, setAttr } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { setIcon } from './icons.js';

export const NARROWEST_VIEWER = 1180;
export const FALLBACK_WIDTH = 360;
export const SLACK = 28;
export const MIN_MEASURE = 120;
const OVERRIDE_KEY = 'tvDockManualStateV2';
const WIDTH_KEY = 'tvDockExpandedWidthV1';
const OLD_KEY = 'tvDockCollapsedV1';
const VISIBILITY_MS = 200;

/** The expanded width to reckon with: remembered, else stored, else 360. */
export function expandedEstimate(remembered, stored) {
  if (remembered >= MIN_MEASURE) return remembered;
  if (stored >= MIN_MEASURE) return stored;
  return FALLBACK_WIDTH;
}

export function autoCollapses(windowWidth, estimate) {
  const w = Math.round(windowWidth);
  return w !== 0 && w - estimate - SLACK <= NARROWEST_VIEWER;
}

/** Collapsed or not, from the forcing pages, the auto rule and the override ("collapse", "expand" or anything else). */
export function collapsed({ scalesShown, helpShown, auto, override }) {
  return scalesShown || helpShown || auto || override === 'collapse';
}

/** The override a click on the button stores. */
export function toggledOverride({ auto, isCollapsed }) {
  if (auto) return 'collapse';
  return isCollapsed ? 'expand' : 'collapse';
}

const panel = (win) => win.document.querySelector('.panel.controls');
const storedNumber = (win, key) =>
  Number.parseInt(attempt('read a stored setting', () => win.localStorage.getItem(key)) ?? '', 10) || 0;
const override = (win) => {
  const v = attempt('read a stored setting', () => win.localStorage.getItem(OVERRIDE_KEY));
  return v === 'collapse' || v === 'expand' ? v : null;
};

function displayedPage(win, id) {
  const el = byId(win, id);
  return (
    Boolean(el) &&
    el.style.display !== 'none' &&
    attempt('read a computed style', () => win.getComputedStyle(el).display) !== 'none'
  );
}

export function createCollapse(win) {
  const st = { remembered: storedNumber(win, WIDTH_KEY) >= MIN_MEASURE ? storedNumber(win, WIDTH_KEY) : 0 };
  const body = win.document.body;
  const measure = () =>
    attempt('left panel collapse', () => {
      const p = panel(win);
      if (!p || body.classList.contains('tvDockCollapsed')) return;
      const w = Math.round(p.getBoundingClientRect().width);
      if (w < MIN_MEASURE) return;
      st.remembered = w;
      attempt('store a setting', () => win.localStorage.setItem(WIDTH_KEY, String(w)));
    });
  const estimate = () => {
    measure();
    const stored = storedNumber(win, WIDTH_KEY);
    if (st.remembered < MIN_MEASURE && stored >= MIN_MEASURE) st.remembered = stored;
    return expandedEstimate(st.remembered, stored);
  };
  const auto = () => autoCollapses(win.innerWidth, estimate());
  const apply = () => {
    const scalesShown = displayedPage(win, 'viewerScales');
    const helpShown = displayedPage(win, 'viewerHelpTips');
    const isCollapsed = collapsed({ scalesShown, helpShown, auto: auto(), override: override(win) });
    body.classList.toggle('tvDockCollapsed', isCollapsed);
    body.classList.toggle('tvScaleLibraryDockMode', scalesShown);
    body.classList.toggle('tvHelpTipsDockMode', helpShown);
    const btn = byId(win, 'dockCollapseBtn');
    if (btn) {
      const label = isCollapsed ? 'Show left menu' : 'Hide left menu';
      btn.classList.toggle('is-collapsed', isCollapsed);
      btn.title = label;
      btn.setAttribute('aria-label', label);
      setIcon(btn.querySelector('.tvIcon'), isCollapsed ? 'expand' : 'collapse');
    }
    for (const id of ['quickStartDropdown', 'toolsDropdown', 'exportMenu']) {
      const drop = byId(win, id);
      if (drop) drop.style.display = 'none';
    }
    byId(win, 'quickStartMenuBtn')?.setAttribute('aria-expanded', 'false');
    const fire = () => win.dispatchEvent(new win.Event('tv:dock-layout-changed'));
    if (typeof win.requestAnimationFrame === 'function') win.requestAnimationFrame(fire);
    else win.setTimeout(fire, 0);
  };
  const toggle = () => {
    const next = toggledOverride({ auto: auto(), isCollapsed: body.classList.contains('tvDockCollapsed') });
    attempt('store a setting', () => win.localStorage.setItem(OVERRIDE_KEY, next));
    apply();
  };
  return { apply, toggle, state: st };
}

/** The collapse button is hidden in the fingering view and in hand entry. */
export function syncCollapseBtnVisibility(win) {
  const mode = win.__viewerMode;
  const hide = mode === 'fingering' || (mode === 'sequence' && win.__tvCurrentMidiSource === 'manual');
  win.document.body.classList.toggle('tvHideDockCollapseBtnForCarnettoModes', hide);
  const btn = byId(win, 'dockCollapseBtn');
  if (!btn) return;
  setAttr(btn, 'aria-hidden', hide ? 'true' : 'false');
  setAttr(btn, 'tabindex', hide ? '-1' : null);
}

const started = new WeakMap();

/** Lays the dock out again for the left panel's collapse; nothing before the collapse has started. */
export function recalcDock(win) {
  return started.get(win)?.apply();
}

export function startCollapse(win) {
  const c = createCollapse(win);
  started.set(win, c);
  attempt('store a setting', () => win.localStorage.removeItem(OLD_KEY));
  const btn = byId(win, 'dockCollapseBtn');
  if (btn) {
    btn.style.display = '';
    btn.addEventListener('click', () => c.toggle());
  }
  for (const id of ['viewerScales', 'viewerHelpTips']) {
    const el = byId(win, id);
    if (el) {
      new win.MutationObserver(() => c.apply()).observe(el, { attributes: true, attributeFilter: ['style', 'class'] });
    }
  }
  for (const ev of ['resize', 'orientationchange']) win.addEventListener(ev, () => c.apply());
  win.document.addEventListener('fullscreenchange', () => c.apply());
  const sync = () => syncCollapseBtnVisibility(win);
  win.requestAnimationFrame?.(sync);
  win.addEventListener('resize', sync);
  win.addEventListener('tv:dock-layout-changed', sync);
  win.document.addEventListener('visibilitychange', sync);
  pollWhileAwake(win, sync, VISIBILITY_MS);
  c.apply();
  return c;
}
