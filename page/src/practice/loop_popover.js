// The loop controls of the player bar: an options button that opens the points and the toggle as a popover above
// it, and the button's own compact summary of the loop.
import { byId, clamp } from '../core/dom.js';
import { attempt } from '../core/report.js';

const IDS = ['loopInlineWrap', 'loopMoreBtn', 'loopToggleBtn', 'loopSummary', 'loopStartLabel', 'loopEndLabel'];
const label = (el) => String(el?.textContent ?? '').trim() || '—';

/** 0:03.999 reads 3.999; 1:05.111 stays; any other text is kept. */
export function compactTime(text) {
  const m = /^0:(\d\d\.\d{3})$/.exec(String(text).trim());
  return m ? String(Number.parseFloat(m[1]).toFixed(3)) : String(text).trim();
}

/** The options button's text, state and title from the toggle's word and the two labels. */
export function moreButtonFace({ toggleText, startText, endText }) {
  const on = String(toggleText).trim().toLowerCase() === 'on';
  const both = startText !== '—' && endText !== '—';
  const text = on ? (both ? `Loop ${compactTime(startText)}–${compactTime(endText)}` : 'Loop on') : 'Loop off';
  return { text, state: on ? 'on' : 'off', title: `Loop ${on ? 'on' : 'off'} — ${startText} → ${endText}` };
}

/** Left and top of a panel w x h above (else below) the button, kept 10 px inside a window of vw x vh. */
export function popoverPlace({ button, w, h, vw, vh }) {
  const left = clamp(button.right - w, 10, Math.max(10, vw - w - 10));
  let top = button.top - h - 14;
  if (top < 10) top = button.bottom + 14;
  top = clamp(top, 10, Math.max(10, vh - h - 10));
  return { left: Math.round(left), top: Math.round(top) };
}

function arrange(panel, doc) {
  if (panel.querySelector('.loopPopRow')) return;
  const row = doc.createElement('div');
  row.className = 'loopPopRow';
  row.append(...panel.children);
  const top = doc.createElement('div');
  top.className = 'loopPopTop';
  for (const id of ['loopToggleBtn', 'loopSummary']) {
    const el = doc.getElementById(id);
    if (el) top.append(el);
  }
  panel.append(top, row);
}

function portal(win) {
  let el = byId(win, 'loopPopoverPortal');
  if (el) return el;
  el = win.document.createElement('div');
  el.id = 'loopPopoverPortal';
  Object.assign(el.style, { position: 'fixed', inset: '0', zIndex: '99999', pointerEvents: 'none' });
  win.document.body.append(el);
  return el;
}

export function bindLoopPopover(win) {
  const doc = win.document;
  const [wrap, btn, toggle, summary, startLabel, endLabel] = IDS.map((id) => byId(win, id));
  const panel = wrap?.querySelector('.loopMarks');
  if (!wrap || !btn || !toggle || !summary || !startLabel || !endLabel || !panel) return;
  arrange(panel, doc);
  const refresh = () => {
    summary.textContent = `${label(startLabel)} → ${label(endLabel)}`;
    const face = moreButtonFace({
      toggleText: toggle.textContent,
      startText: label(startLabel),
      endText: label(endLabel),
    });
    if (btn.textContent !== face.text) btn.textContent = face.text;
    btn.dataset.state = face.state;
    btn.title = face.title;
  };
  refresh();
  const isOpen = () => wrap.classList.contains('loopPopoverOpen');
  // A point's time in place of its dash widens the open panel: it is placed again, so that it stays in the window.
  const watch = new win.MutationObserver(() => {
    refresh();
    if (isOpen()) place();
  });
  for (const el of [startLabel, endLabel, toggle]) {
    watch.observe(el, { childList: true, characterData: true, subtree: true });
  }

  const place = () =>
    attempt('loop popover place', () => {
      Object.assign(panel.style, {
        maxWidth: `${Math.max(160, win.innerWidth - 20)}px`,
        maxHeight: `${Math.max(90, win.innerHeight - 20)}px`,
      });
      const r = panel.getBoundingClientRect();
      const { left, top } = popoverPlace({
        button: btn.getBoundingClientRect(),
        w: r.width || 280,
        h: r.height || 120,
        vw: win.innerWidth,
        vh: win.innerHeight,
      });
      Object.assign(panel.style, { left: `${left}px`, top: `${top}px`, visibility: 'visible' });
    });
  const open = () => {
    portal(win).append(panel);
    panel.classList.add('loopPopoverPanel');
    Object.assign(panel.style, {
      position: 'fixed',
      left: '0px',
      top: '0px',
      pointerEvents: 'auto',
      display: 'flex',
      visibility: 'hidden',
    });
    wrap.classList.add('loopPopoverOpen');
    win.requestAnimationFrame(() => isOpen() && place());
  };
  const close = () => {
    if (!isOpen()) return;
    wrap.classList.remove('loopPopoverOpen');
    panel.classList.remove('loopPopoverPanel');
    for (const p of ['position', 'left', 'top', 'pointer-events', 'display', 'visibility', 'max-width', 'max-height']) {
      panel.style.removeProperty(p);
    }
    wrap.append(panel);
  };
  btn.addEventListener('click', (ev) => {
    ev.stopPropagation();
    if (isOpen()) close();
    else open();
  });
  doc.addEventListener('mousedown', (ev) => {
    if (isOpen() && !btn.contains(ev.target) && !panel.contains(ev.target)) close();
  });
  doc.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape') close();
  });
  for (const name of ['resize', 'scroll']) win.addEventListener(name, () => isOpen() && place(), { passive: true });
}
