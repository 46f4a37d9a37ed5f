// Opening, placing, moving and closing the tile menu: the single-tile form, or the selection form when the tile
// belongs to a selection of several tiles in Learn mode.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { buildMenu } from './menu_markup.js';
import { isRecord, sequenceActive, tileAtClient } from './hit.js';
import { isOverlayFollowMode, selState } from './selection.js';
import { clipHasNotes } from './clipboard.js';
import { fillVibrato } from './menu_vibrato.js';
import { setOverlayCurrentIndex } from './text_drop.js';
import { ticksToMs } from '../sequence/commit.js';
import { gridNoteName } from '../core/notes_grid.js';

const FALLBACK_MS = 250;
const MARGIN = 8;
const SINGLE_ONLY = ['seqCtxPlayNote', 'seqDurRow', 'seqVibRow', 'seqReplaceRow', 'seqCopyPasteRow', 'seqDelete'];
const SELECTION_ONLY = ['seqMultiSetLoop', 'seqMultiActions'];

export const menuOf = (win) => byId(win, 'seqCtxMenu');
export const menuOpen = (win) => menuOf(win)?.getAttribute('aria-hidden') === 'false';
/** The open menu's tile, -1 while closed. */
export const menuIdx = (win) => (menuOpen(win) && Number.isInteger(menuOf(win).__ctxIdx) ? menuOf(win).__ctxIdx : -1);

/** Note keys sorted by octave, then by letter and sharp as text; other keys after, by text. */
export function replaceKeys(keys) {
  const parse = (k) => /^([A-G]#?)(-?\d+)$/.exec(k);
  return [...keys].sort((a, b) => {
    const ma = parse(a);
    const mb = parse(b);
    if (!ma || !mb) return !ma && !mb ? (a < b ? -1 : a > b ? 1 : 0) : ma ? -1 : 1;
    return Number(ma[2]) - Number(mb[2]) || (ma[1] < mb[1] ? -1 : ma[1] > mb[1] ? 1 : 0);
  });
}

export function rebuildReplaceList(win) {
  const select = byId(win, 'seqReplaceSel');
  if (!select) return;
  const keys = replaceKeys(Object.keys(win.__tvFingering?.PRESET_NOTE_TO_REGIONS ?? {}));
  select.replaceChildren(
    ...keys.map((k) => {
      const o = win.document.createElement('option');
      o.value = k;
      o.textContent = k;
      return o;
    }),
  );
}

/** The title names the note as its tile does (the grid's naming and octave display); it keeps the key for Play. */
export function showTitleNote(win, key) {
  const title = byId(win, 'seqCtxTitle');
  title.dataset.note = key;
  title.textContent = key ? String(gridNoteName(win, key) ?? key) : '';
}

export function closeMenu(win) {
  const menu = menuOf(win);
  menu?.setAttribute('aria-hidden', 'true');
  if (menu) menu.__ctxIdx = -1;
  win.ctxIdx = -1;
}

const show = (win, ids, on) =>
  ids.forEach((id) => {
    const el = byId(win, id);
    if (el) el.style.display = on ? '' : 'none';
  });

function setForm(win, selection, idx) {
  show(win, SELECTION_ONLY, selection);
  show(win, SINGLE_ONLY, !selection);
  const title = byId(win, 'seqCtxTitle');
  const it = win.lastSeqItems[idx];
  if (selection) {
    title.textContent = `Selection (${selState(win).set.size})`;
    title.dataset.note = '';
    byId(win, 'seqMultiPaste').disabled = !clipHasNotes(win);
  } else {
    showTitleNote(win, String(isRecord(it) ? (it.note ?? '') : (it ?? '')));
    fillVibrato(win, it);
  }
  const ms = isRecord(it) ? ticksToMs(win, it.durTicks) : null;
  for (const id of ['seqDurMs', 'seqBlankMs']) {
    byId(win, id).value = String(Number.isFinite(ms) && ms > 0 ? ms : FALLBACK_MS);
  }
}

function place(win, menu, x, y) {
  const r = menu.getBoundingClientRect();
  const w = r.width || 300;
  const h = r.height || 260;
  menu.style.left = `${Math.max(MARGIN, Math.min(x, win.innerWidth - w - MARGIN))}px`;
  menu.style.top = `${Math.max(MARGIN, Math.min(y, win.innerHeight - h - MARGIN))}px`;
}

export function openMenuAt(win, x, y) {
  if (!sequenceActive(win)) return;
  const idx = tileAtClient(win, x, y);
  if (idx < 0) return void closeMenu(win);
  const menu = buildMenu(win.document);
  menu.__ctxIdx = idx;
  win.ctxIdx = idx;
  win.setTimeout(() => setOverlayCurrentIndex(win, idx), 0);
  rebuildReplaceList(win);
  const sel = selState(win).set;
  setForm(win, sel.size > 1 && sel.has(idx) && isOverlayFollowMode(win), idx);
  byId(win, 'seqCopyPasteRow').classList.toggle('onlyCopy', !clipHasNotes(win));
  const select = byId(win, 'seqReplaceSel');
  const it = win.lastSeqItems[idx];
  const note = String(isRecord(it) ? (it.note ?? '') : (it ?? ''));
  if ([...select.options].some((o) => o.value === note)) select.value = note;
  else select.selectedIndex = 0;
  menu.setAttribute('aria-hidden', 'false');
  place(win, menu, x, y);
}

function bindHeaderDrag(win, menu) {
  const header = menu.querySelector('.seqCtxHeader');
  const start = (x0, y0, target) => {
    if (target.closest('button, select, input, label')) return null;
    const r = menu.getBoundingClientRect();
    menu.classList.add('dragging');
    return (x, y) => Object.assign(menu.style, { left: `${r.left + x - x0}px`, top: `${r.top + y - y0}px` });
  };
  header.addEventListener('mousedown', (ev) => {
    const move = start(ev.clientX, ev.clientY, ev.target);
    if (!move) return;
    const onMove = (e) => move(e.clientX, e.clientY);
    const onUp = () => {
      menu.classList.remove('dragging');
      win.document.removeEventListener('mousemove', onMove);
      win.document.removeEventListener('mouseup', onUp);
    };
    win.document.addEventListener('mousemove', onMove);
    win.document.addEventListener('mouseup', onUp);
  });
  header.addEventListener(
    'touchstart',
    (ev) => {
      const t0 = ev.touches[0];
      const move = t0 && start(t0.clientX, t0.clientY, ev.target);
      if (!move) return;
      const onMove = (e) => e.touches[0] && move(e.touches[0].clientX, e.touches[0].clientY);
      const onEnd = () => {
        menu.classList.remove('dragging');
        header.removeEventListener('touchmove', onMove);
        header.removeEventListener('touchend', onEnd);
      };
      header.addEventListener('touchmove', onMove, { passive: true });
      header.addEventListener('touchend', onEnd);
    },
    { passive: true },
  );
}

export function bindMenu(win) {
  const menu = buildMenu(win.document);
  menu.__ctxIdx = -1;
  win.ctxIdx = -1;
  byId(win, 'cv')?.addEventListener('contextmenu', (ev) => {
    if (!sequenceActive(win)) return;
    ev.preventDefault();
    attempt('tile menu: open', () => openMenuAt(win, ev.clientX, ev.clientY));
  });
  win.document.addEventListener(
    'mousedown',
    (ev) => {
      if (menuOpen(win) && !menu.contains(ev.target)) closeMenu(win);
    },
    true,
  );
  win.document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && menuOpen(win)) closeMenu(win);
  });
  byId(win, 'seqCancel').addEventListener('click', () => closeMenu(win));
  bindHeaderDrag(win, menu);
}
