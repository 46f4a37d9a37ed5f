// The full-window count-down card: its elements, made once, and its steps. Every style rule is scoped by the
// overlay's own id, since the recording count-down uses the same class names. The Ready card comes up while the new
// tiles are painted: it stays still (no blur of the window behind it, no breathing ring) through the frame that shows
// it, since a web view that paints in software paints the whole window again under the blur on every frame the ring
// moves.
import { byId } from '../core/dom.js';
import { addStyle } from './style.js';

const ID = 'tvLaunchCountdown';
/** The frame request that makes the shown card live, per card. */
const liveFrames = new WeakMap();

const CSS = `
#${ID} { position: fixed; inset: 0; z-index: 999999; pointer-events: none; display: none; align-items: center; justify-content: center;
  background: radial-gradient(circle at 50% 50%, rgba(120,170,255,.10), rgba(4,6,12,.78)); }
#${ID}.tv-show { display: flex; }
#${ID}.tv-live { backdrop-filter: blur(3px); }
#${ID} .tv-cd-wrap { position: relative; display: flex; flex-direction: column; align-items: center; justify-content: center; gap: 16px;
  min-width: min(82vw, 680px); }
#${ID} .tv-cd-ring { position: absolute; left: 50%; top: 50%; width: min(42vw, 320px); height: min(42vw, 320px); margin: calc(min(42vw, 320px) / -2) 0 0 calc(min(42vw, 320px) / -2);
  border-radius: 50%; border: 2px solid rgba(150,200,255,.75); box-shadow: 0 0 26px rgba(120,180,255,.55); opacity: 0; }
#${ID} .tv-cd-text { font-family: Impact, Haettenschweiler, "Arial Black", "Segoe UI", sans-serif; font-weight: 900;
  font-size: clamp(56px, 16vw, 168px); text-transform: uppercase; line-height: 1; color: #f4f8ff;
  text-shadow: 0 0 18px rgba(120,180,255,.75), 0 0 42px rgba(80,140,255,.45); }
#${ID} .tv-cd-sub { font-weight: 700; font-size: clamp(12px, 2vw, 16px); letter-spacing: .22em; text-transform: uppercase; color: #d6e6ff; }
#${ID}[data-step="prep"] .tv-cd-text { font-size: clamp(34px, 7.2vw, 88px); letter-spacing: .16em; }
#${ID}[data-step="prep"] .tv-cd-ring { opacity: .72; }
#${ID}.tv-live[data-step="prep"] .tv-cd-ring { animation: tvCdBreathe 1.08s ease-in-out infinite; }
#${ID}[data-step="play"] .tv-cd-text { color: #fff3dc; text-shadow: 0 0 18px rgba(255,170,60,.8), 0 0 42px rgba(255,120,20,.5); }
#${ID}[data-step="play"] .tv-cd-ring { border-color: rgba(255,190,90,.85); box-shadow: 0 0 26px rgba(255,170,60,.6); }
#${ID}.tv-pulse .tv-cd-text { animation: tvCdText 620ms cubic-bezier(.18,.82,.22,1) both; }
#${ID}.tv-pulse .tv-cd-ring { animation: tvCdRing 620ms ease-out both; }
@keyframes tvCdBreathe { 0%, 100% { opacity: .34; transform: scale(.96); } 50% { opacity: .82; transform: scale(1.03); } }
@keyframes tvCdText { 0% { opacity: 0; transform: scale(.54); filter: blur(3px); } 14% { opacity: 1; transform: scale(1.16); filter: none; }
  42% { transform: scale(.98); } 78% { opacity: .98; transform: scale(1.04); } 100% { opacity: 0; transform: scale(1.14); } }
@keyframes tvCdRing { 0% { opacity: 0; transform: scale(.52); } 20% { opacity: .95; } 100% { opacity: 0; transform: scale(1.58); } }
`;

/** The overlay with `show(step, text, sub, pulse)` and `hide()`; null when the document cannot take it. */
export function countdownOverlay(win) {
  const doc = win.document;
  if (!doc?.body) return null;
  addStyle(doc, 'tvLaunchCountdownStyle', CSS);
  let el = byId(win, ID);
  if (!el) {
    el = doc.createElement('div');
    el.id = ID;
    el.setAttribute('aria-hidden', 'true');
    el.innerHTML =
      '<div class="tv-cd-wrap"><div class="tv-cd-ring"></div><div class="tv-cd-text">3</div><div class="tv-cd-sub">Get ready</div></div>';
    doc.body.append(el);
  }
  const text = el.querySelector('.tv-cd-text');
  const sub = el.querySelector('.tv-cd-sub');
  const still = () => {
    const raf = liveFrames.get(el);
    if (raf) win.cancelAnimationFrame(raf);
    liveFrames.delete(el);
  };
  // Live from the frame after the one that shows the card still.
  const liveSoon = () => {
    still();
    const next = () =>
      liveFrames.set(
        el,
        win.requestAnimationFrame(() => {
          liveFrames.delete(el);
          el.classList.add('tv-live');
        }),
      );
    liveFrames.set(el, win.requestAnimationFrame(next));
  };
  return {
    el,
    show(step, big, small, pulse) {
      el.dataset.step = step;
      if (!el.classList.contains('tv-show')) liveSoon();
      el.classList.add('tv-show');
      text.textContent = big;
      sub.textContent = small;
      el.classList.remove('tv-pulse');
      if (!pulse) return;
      void el.offsetWidth; // restarts the animations
      el.classList.add('tv-pulse');
    },
    hide() {
      still();
      el.classList.remove('tv-show', 'tv-pulse', 'tv-live');
      delete el.dataset.step;
    },
  };
}
