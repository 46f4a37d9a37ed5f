// The progress-effect setting (stored, shown in Settings with the debug options) and the colour of the current
// tile's note, kept as `--noteColor` on a colour layer inside the active-tile box for the score pop-ups.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';

export const EFFECT_KEY = 'qb_progress_effect_v1';
export const EFFECT_DEFAULT = 'laser_particles';
const PALETTE = {
  A: 'rgba(239, 68, 68, 0.95)',
  B: 'rgba(245, 158, 11, 0.95)',
  C: 'rgba(34, 197, 94, 0.95)',
  D: 'rgba(14, 165, 233, 0.95)',
  E: 'rgba(99, 102, 241, 0.95)',
  F: 'rgba(168, 85, 247, 0.95)',
  G: 'rgba(236, 72, 153, 0.92)',
};
const SEMI = { C: 0, D: 2, E: 4, F: 5, G: 7, A: 9, B: 11 };

/** MIDI number of the first note name in an upper-cased text ("C#4", "EB3", "A-1"), or null. */
export function midiOfText(text) {
  const m = /([A-G])(#|B)?(-?\d+)/.exec(String(text ?? '').toUpperCase());
  if (!m) return null;
  return (Number(m[3]) + 1) * 12 + SEMI[m[1]] + (m[2] === '#' ? 1 : m[2] === 'B' ? -1 : 0);
}

/** The colour of a tile: its note key's letter colour; else a hue from its label's or its own pitch. */
export function tileColor({ labelText, item }) {
  const key = item && typeof item === 'object' ? item.note : item;
  const letter = /[A-G]/.exec(String(key ?? ''));
  if (letter) return PALETTE[letter[0]];
  let midi = midiOfText(labelText);
  if (midi === null && item !== undefined && item !== null) {
    midi = Number.isFinite(item?.midi) ? item.midi : (midiOfText(key) ?? 60);
  }
  if (midi === null) return 'rgba(255,255,255,0.75)';
  return `hsl(${(((midi * 7) % 360) + 360) % 360}, 92%, 62%)`;
}

/** The colour layer in `seqHighlight`, made when missing. */
function colorLayer(win) {
  const box = byId(win, 'seqHighlight');
  if (!box) return null;
  let wrap = box.querySelector('.noteFillWrap');
  if (!wrap) {
    const doc = win.document;
    wrap = doc.createElement('div');
    wrap.className = 'noteFillWrap';
    const bar = doc.createElement('div');
    bar.className = 'noteFillBar';
    const edge = doc.createElement('div');
    edge.className = 'noteFillEdge';
    bar.append(edge);
    wrap.append(bar);
    box.append(wrap);
  }
  return wrap;
}

export function colorAfterHighlight(win, idx) {
  const wrap = colorLayer(win);
  if (!wrap) return;
  const label = byId(win, 'seqNoteLabel')?.textContent ?? '';
  wrap.style.setProperty('--noteColor', tileColor({ labelText: label, item: win.lastSeqItems?.[idx] }));
}

export function recolorLaserParticles(win) {
  const wrap = win.document.querySelector('#seqHighlight .noteFillWrap');
  const edge = wrap?.querySelector('.noteFillEdge');
  if (!wrap || !edge) return;
  const colour = win.getComputedStyle(edge).backgroundColor;
  wrap.querySelectorAll('.laserParticles > *').forEach((p) => {
    p.style.background = colour;
  });
}

function bindSelect(win) {
  const sel = byId(win, 'progressEffectSel');
  if (!sel || sel.dataset.bound === '1') return;
  sel.dataset.bound = '1';
  sel.value = win.localStorage.getItem(EFFECT_KEY) ?? EFFECT_DEFAULT;
  sel.addEventListener('change', () =>
    attempt('progress effect store', () => win.localStorage.setItem(EFFECT_KEY, sel.value)),
  );
}

/** Stores the default when no effect is stored, and binds the select once it is on the page. */
export function installProgressEffect(win) {
  attempt('progress effect default', () => {
    if (win.localStorage.getItem(EFFECT_KEY) === null) win.localStorage.setItem(EFFECT_KEY, EFFECT_DEFAULT);
    const sel = byId(win, 'progressEffectSel');
    if (sel) sel.value = win.localStorage.getItem(EFFECT_KEY);
  });
  bindSelect(win);
  if (byId(win, 'progressEffectSel') || typeof win.MutationObserver !== 'function' || !win.document.body) return;
  const watch = new win.MutationObserver(() => {
    bindSelect(win);
    if (byId(win, 'progressEffectSel')) watch.disconnect();
  });
  watch.observe(win.document.body, { childList: true, subtree: true });
}
