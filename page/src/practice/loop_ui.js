// The loop's face: the point labels, the toggle's on/off text, the point buttons' texts and the "Loop : ON" banner
// over the viewer that switches the loop off when clicked.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { call, has } from '../core/surface.js';
import { fmtTimeMs } from '../playback/transport.js';

// Texts without the translation layer.
const FALLBACK = {
  dash: '—', loop_on: 'Boucle: on', loop_off: 'Boucle: off', loop_need_points: 'Définis un début et une fin de boucle (fin > début).',
  loop_enabled: 'Boucle activée', loop_disabled: 'Boucle désactivée',
};

export function loopText(win, key) {
  if (has(win, '__t')) return String(call(win, '__t', key) ?? FALLBACK[key] ?? key);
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
  if (has(win, '__t')) {
    setText(byId(win, 'loopSetStartBtn'), loopText(win, 'loop_set_start'));
    setText(byId(win, 'loopSetEndBtn'), loopText(win, 'loop_set_end'));
  }
  const banner = byId(win, 'loopOnBanner');
  if (banner) {
    banner.style.display = loop.enabled ? 'block' : 'none';
    if (loop.enabled) placeBanner(win, banner);
  }
}

const BANNER_STYLE = {
  position: 'fixed', left: '-9999px', top: '-9999px', zIndex: '99998', padding: '10px 18px', borderRadius: '14px',
  fontWeight: '800', fontSize: '44px', letterSpacing: '0.5px', lineHeight: '1', color: '#fff', background: 'rgba(0,0,0,0.25)',
  border: '1px solid rgba(255,255,255,0.18)', boxShadow: '0 10px 30px rgba(0,0,0,0.35)', backdropFilter: 'blur(6px)',
  cursor: 'pointer', userSelect: 'none', transform: 'translate(-50%, -50%)', display: 'none',
};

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

export function mountBanner(win) {
  const doc = win.document;
  let banner = byId(win, 'loopOnBanner');
  if (!banner) {
    banner = doc.createElement('div');
    banner.id = 'loopOnBanner';
    banner.setAttribute('role', 'button');
    banner.setAttribute('aria-label', 'Disable loop');
    banner.textContent = 'Loop : ON';
    Object.assign(banner.style, BANNER_STYLE);
    doc.body.append(banner);
  }
  banner.addEventListener('click', () => {
    if (!win.loopState.enabled) return;
    const toggle = byId(win, 'loopToggleBtn');
    if (toggle) toggle.click();
    else call(win, '__disableLoopAndClearSelection');
    call(win, 'updateLoopUI');
  });
  const follow = () => attempt('loop banner position', () => win.loopState.enabled && placeBanner(win, banner));
  win.addEventListener('resize', follow, { passive: true });
  win.addEventListener('scroll', follow, { passive: true, capture: true });
  return banner;
}
