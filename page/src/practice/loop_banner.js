// The "Loop : ON" banner over the viewer: shown while the loop is on, it switches the loop off when clicked.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { disableLoopAndClearSelection } from './loop.js';
import { placeBanner, updateLoopUI } from './loop_ui.js';

const BANNER_STYLE = {
  position: 'fixed',
  left: '-9999px',
  top: '-9999px',
  zIndex: '99998',
  padding: '10px 18px',
  borderRadius: '14px',
  fontWeight: '800',
  fontSize: '44px',
  letterSpacing: '0.5px',
  lineHeight: '1',
  color: '#fff',
  background: 'rgba(0,0,0,0.25)',
  border: '1px solid rgba(255,255,255,0.18)',
  boxShadow: '0 10px 30px rgba(0,0,0,0.35)',
  backdropFilter: 'blur(6px)',
  cursor: 'pointer',
  userSelect: 'none',
  transform: 'translate(-50%, -50%)',
  display: 'none',
};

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
    else disableLoopAndClearSelection(win);
    updateLoopUI(win);
  });
  const follow = () => attempt('loop banner position', () => win.loopState.enabled && placeBanner(win, banner));
  win.addEventListener('resize', follow, { passive: true });
  win.addEventListener('scroll', follow, { passive: true, capture: true });
  return banner;
}
