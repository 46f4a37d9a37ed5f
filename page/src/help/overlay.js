// The guide overlay: one guide's animation in a larger player, stepped with previous and next, closed by its
// button, its dark surround or Escape.
import { byId } from '../core/dom.js';
import { HELP_TIPS, stepGuide } from './guides.js';
import { setMedium } from './media.js';

const states = new WeakMap();
export const overlayState = (win) => {
  if (!states.has(win)) states.set(win, { index: -1 });
  return states.get(win);
};

export const overlayOpen = (win) => overlayState(win).index >= 0;

export function openGuide(win, index) {
  const guide = HELP_TIPS[index];
  const overlay = byId(win, 'helpMediaOverlay');
  if (!guide || !overlay) return;
  overlayState(win).index = index;
  const img = byId(win, 'helpMediaImg');
  if (img) {
    img.alt = guide.title;
    setMedium(win, img, guide.media, `media-${index}-${guide.id}-${Date.now()}`);
  }
  const title = byId(win, 'helpMediaTitle');
  if (title) title.textContent = guide.title;
  const desc = byId(win, 'helpMediaDesc');
  if (desc) desc.textContent = guide.description;
  const meta = byId(win, 'helpMediaMeta');
  if (meta) {
    meta.replaceChildren(
      ...guide.meta.map((word) => {
        const pill = win.document.createElement('span');
        pill.className = 'helpPill';
        pill.textContent = word;
        return pill;
      }),
    );
  }
  for (const id of ['helpMediaPrev', 'helpMediaNext']) {
    const btn = byId(win, id);
    if (btn) btn.style.display = HELP_TIPS.length > 1 ? '' : 'none';
  }
  overlay.classList.add('isOpen');
  overlay.setAttribute('aria-hidden', 'false');
  win.document.body.classList.add('modal-open');
}

export function closeGuide(win) {
  const overlay = byId(win, 'helpMediaOverlay');
  overlayState(win).index = -1;
  if (!overlay) return;
  overlay.classList.remove('isOpen');
  overlay.setAttribute('aria-hidden', 'true');
  win.document.body.classList.remove('modal-open');
  const img = byId(win, 'helpMediaImg');
  if (img) {
    img.tvHelpAssetToken = '';
    img.removeAttribute('src');
  }
}

export function stepOverlay(win, step) {
  const st = overlayState(win);
  if (st.index >= 0) openGuide(win, stepGuide(st.index, step));
}

export function bindOverlay(win) {
  const overlay = byId(win, 'helpMediaOverlay');
  if (!overlay) return;
  byId(win, 'helpMediaClose')?.addEventListener('click', () => closeGuide(win));
  byId(win, 'helpMediaPrev')?.addEventListener('click', () => stepOverlay(win, -1));
  byId(win, 'helpMediaNext')?.addEventListener('click', () => stepOverlay(win, 1));
  overlay.addEventListener('click', (ev) => {
    if (ev.target === overlay) closeGuide(win);
  });
  win.document.addEventListener(
    'keydown',
    (ev) => {
      if (!overlayOpen(win)) return;
      if (ev.key === 'Escape') {
        ev.stopPropagation();
        closeGuide(win);
      } else if (ev.key === 'ArrowLeft' || ev.key === 'ArrowRight') {
        ev.preventDefault();
        stepOverlay(win, ev.key === 'ArrowLeft' ? -1 : 1);
      }
    },
    { capture: true },
  );
}
