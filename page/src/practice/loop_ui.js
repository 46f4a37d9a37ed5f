// The loop's face: the point labels, the toggle's on/off text and the point buttons' texts (the "Loop : ON" banner
// is in loop_banner.js).
import { byId } from '../core/dom.js';
import { fmtTimeMs } from '../core/transport.js';
import { isTranslated, tr } from '../i18n/current.js';

// Texts without the translation layer.
const FALLBACK = {
  dash: '—',
  loop_on: 'Boucle: on',
  loop_off: 'Boucle: off',
  loop_need_points: 'Définis un début et une fin de boucle (fin > début).',
  loop_enabled: 'Boucle activée',
  loop_disabled: 'Boucle désactivée',
};

export function loopText(win, key) {
  if (isTranslated(win)) return String(tr(win, key) ?? FALLBACK[key] ?? key);
  return FALLBACK[key] ?? key;
}

/** "Loop: on" / "Boucle : off" without the word and its colon: "on" / "off". */
export function stateWord(text) {
  return String(text).replace(/^\s*(boucle|loop)\s*:\s*/i, '');
}

const setText = (el, text) => {
  if (el && el.textContent !== text) el.textContent = text;
};

export function updateLoopUI(win) {
  const loop = win.loopState;
  const dash = loopText(win, 'dash');
  setText(byId(win, 'loopStartLabel'), loop.hasStart ? fmtTimeMs(loop.start) : dash);
  setText(byId(win, 'loopEndLabel'), loop.hasEnd ? fmtTimeMs(loop.end) : dash);
  const toggle = byId(win, 'loopToggleBtn');
  if (toggle) {
    toggle.classList.toggle('active', Boolean(loop.enabled));
    setText(toggle, stateWord(loopText(win, loop.enabled ? 'loop_on' : 'loop_off')));
  }
  if (isTranslated(win)) {
    setText(byId(win, 'loopSetStartBtn'), loopText(win, 'loop_set_start'));
    setText(byId(win, 'loopSetEndBtn'), loopText(win, 'loop_set_end'));
  }
  const banner = byId(win, 'loopOnBanner');
  if (banner) {
    banner.style.display = loop.enabled ? 'block' : 'none';
    if (loop.enabled) placeBanner(win, banner);
  }
}

function viewerPanel(win) {
  return win.document.querySelector('.panel.viewer') ?? byId(win, 'viewerHeader')?.closest('.panel') ?? null;
}

/** Centred over the viewer panel, its centre 70 px above the player bar (at least 40 px below the panel's top). */
export function placeBanner(win, banner) {
  const panel = viewerPanel(win);
  if (!panel) return;
  const r = panel.getBoundingClientRect();
  const bar = byId(win, 'bottomMenu');
  const bottom = bar ? bar.getBoundingClientRect().top : r.bottom;
  banner.style.left = `${Math.round(r.left + r.width / 2)}px`;
  banner.style.top = `${Math.round(Math.max(r.top + 40, bottom - 70))}px`;
}
