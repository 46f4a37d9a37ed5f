// The top bar: the Menu button and its dropdown (placed under the button, inside the window; the Home area fills it
// with the main menu), the hidden Tools dropdown whose items other parts click, and the look of the bar's buttons.
import { byId } from '../core/dom.js';
import { drawIcons } from './icons.js';
import { openCarnettoPopup } from './dock.js';

export const MENU_ASSUMED_WIDTH = 190;
const EDGE = 8;
const GAP = 6;
const MENU_Z = '200000';
const QS_BUTTONS = [
  'goHomeBtn',
  'quickStartMenuBtn',
  'toolsMenuBtn',
  'settingsBtn',
  'exportPrimaryBtn',
  'exportMenuBtn',
];

/** Where a dropdown goes: under the button, its left edge kept 8 px inside both window edges. */
export function menuPlacement({ buttonLeft, buttonBottom, windowWidth, menuWidth = MENU_ASSUMED_WIDTH }) {
  const right = windowWidth - menuWidth - EDGE;
  return { left: Math.max(EDGE, Math.min(buttonLeft, right)), top: buttonBottom + GAP };
}

const displayed = (el) => Boolean(el) && el.style.display !== 'none';

function toBody(win, el) {
  if (el.parentElement !== win.document.body) win.document.body.append(el);
}

function placeMenu(win, btn, drop, measured) {
  const r = btn.getBoundingClientRect();
  const width = measured ? drop.getBoundingClientRect().width || MENU_ASSUMED_WIDTH : MENU_ASSUMED_WIDTH;
  const at = menuPlacement({
    buttonLeft: r.left,
    buttonBottom: r.bottom,
    windowWidth: win.innerWidth,
    menuWidth: width,
  });
  Object.assign(drop.style, { position: 'fixed', left: `${at.left}px`, top: `${at.top}px`, zIndex: MENU_Z });
}

export function closeMenu(win) {
  const drop = byId(win, 'quickStartDropdown');
  if (drop) drop.style.display = 'none';
  byId(win, 'quickStartMenuBtn')?.setAttribute('aria-expanded', 'false');
}

export function openMenu(win) {
  const btn = byId(win, 'quickStartMenuBtn');
  const drop = byId(win, 'quickStartDropdown');
  if (!btn || !drop) return;
  toBody(win, drop);
  placeMenu(win, btn, drop, false);
  drop.style.display = 'block';
  btn.setAttribute('aria-expanded', 'true');
}

function bindMenu(win) {
  const btn = byId(win, 'quickStartMenuBtn');
  const drop = byId(win, 'quickStartDropdown');
  if (!btn || !drop) return;
  btn.addEventListener('click', (ev) => {
    ev.preventDefault();
    ev.stopPropagation();
    if (displayed(drop)) closeMenu(win);
    else openMenu(win);
  });
  win.document.addEventListener('click', (ev) => {
    if (displayed(drop) && !drop.contains(ev.target) && !btn.contains(ev.target)) closeMenu(win);
  });
  win.addEventListener('resize', () => {
    if (displayed(drop)) placeMenu(win, btn, drop, true);
  });
}

function closeTools(win) {
  const drop = byId(win, 'toolsDropdown');
  if (drop) drop.style.display = 'none';
}

function bindTools(win) {
  const btn = byId(win, 'toolsMenuBtn');
  const drop = byId(win, 'toolsDropdown');
  if (btn && drop) {
    btn.addEventListener('click', (ev) => {
      ev.preventDefault();
      ev.stopPropagation();
      if (displayed(drop)) return closeTools(win);
      toBody(win, drop);
      const r = btn.getBoundingClientRect();
      Object.assign(drop.style, {
        position: 'fixed',
        left: `${r.left}px`,
        top: `${r.bottom + GAP}px`,
        zIndex: MENU_Z,
        display: 'block',
      });
    });
    win.document.addEventListener('click', (ev) => {
      if (displayed(drop) && !drop.contains(ev.target) && !btn.contains(ev.target)) closeTools(win);
    });
  }
  byId(win, 'toolsCarnettoBtn')?.addEventListener('click', () => {
    openCarnettoPopup(win);
    closeTools(win);
  });
  byId(win, 'toolsMetronomeBtn')?.addEventListener('click', () => {
    byId(win, 'metronomeBtn')?.click();
    closeTools(win);
  });
}

export function bindTopBar(win) {
  drawIcons(win.document);
  for (const id of QS_BUTTONS) byId(win, id)?.classList.add('qsBtn');
  bindMenu(win);
  bindTools(win);
  win.document.addEventListener('keydown', (ev) => {
    if (ev.key !== 'Escape') return;
    closeMenu(win);
    closeTools(win);
  });
}
