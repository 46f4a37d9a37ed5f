// The soft glow that follows the pointer (or the focus) over the Quick start tiles, in the tile's accent.
import { clamp } from '../core/dom.js';

function accentOf(win, tile) {
  const acc = tile.style.getPropertyValue('--qsAcc') || win.getComputedStyle(tile).getPropertyValue('--qsAcc');
  const parts = String(acc)
    .split(',')
    .map((p) => p.trim())
    .filter(Boolean);
  return parts.length === 3 ? parts.join(',') : '255,255,255';
}

function light(win, card, tile, x, y) {
  const r = card.getBoundingClientRect();
  card.style.setProperty('--tvQsHoverX', `${Math.round(clamp(x - r.left, 0, r.width))}px`);
  card.style.setProperty('--tvQsHoverY', `${Math.round(clamp(y - r.top, 0, r.height))}px`);
  card.style.setProperty('--tvQsHoverRgb', accentOf(win, tile));
  card.classList.add('tvQsHoverActive');
}

const dim = (card) => card.classList.remove('tvQsHoverActive');

/** Prepares each quick-start card once: the glow layer and the tile listeners. */
export function installGlow(win) {
  for (const card of win.document.querySelectorAll('#qsTilesCard')) {
    if (card.dataset.tvQsHoverGlowInit === '1') continue;
    card.dataset.tvQsHoverGlowInit = '1';
    const layer = win.document.createElement('div');
    layer.className = 'tvQsHoverGlowLayer';
    const rot = card.querySelector(':scope > .tvQsBgRotWrap');
    if (rot) rot.after(layer);
    else card.prepend(layer);
    for (const tile of card.querySelectorAll('.qsTile')) {
      const follow = (ev) => light(win, card, tile, ev.clientX, ev.clientY);
      tile.addEventListener('pointerenter', follow);
      tile.addEventListener('pointermove', follow);
      tile.addEventListener('focus', () => {
        const r = tile.getBoundingClientRect();
        light(win, card, tile, r.left + r.width / 2, r.top + r.height / 2);
      });
      tile.addEventListener('pointerleave', () => dim(card));
      tile.addEventListener('blur', () => dim(card));
    }
    card.addEventListener('pointerleave', () => dim(card));
  }
}
