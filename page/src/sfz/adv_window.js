// The Advanced Voices window that holds the five voice rows, opened from its Settings button, and the rows made
// collapsible (header with label, mode summary and status pill; the choice remembered per row).
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { hideWindow, isWindowOpen, quietBackdrop, showWindow, toggleMinimized } from '../core/window_frame.js';
import { openSettings } from '../frame/settings_window.js';
import { KINDS } from './config.js';
import { rowEl } from './rows.js';
import { raiseModal } from '../frame/dock.js';
import { initModalDrag } from '../frame/dock_drag.js';

const COLLAPSED_KEY = 'tv_voice_collapsed_';

export function openAdvancedVoices(win) {
  const modal = byId(win, 'advVoicesModal');
  if (!modal) return;
  hideWindow(byId(win, 'settingsModal'));
  quietBackdrop(byId(win, 'settingsBackdrop'));
  quietBackdrop(byId(win, 'advVoicesBackdrop'));
  if (!modal.classList.contains('docked')) {
    Object.assign(modal.style, {
      position: 'fixed',
      left: '50%',
      top: '50%',
      right: '',
      bottom: '',
      transform: 'translate(-50%, -50%)',
    });
  }
  showWindow(modal);
  raiseModal(win, modal);
}

/** Back to Settings: the window hides and Settings shows again (or its button is clicked when it is missing). */
export function closeAdvancedVoices(win) {
  hideWindow(byId(win, 'advVoicesModal'));
  if (byId(win, 'settingsModal')) openSettings(win);
  else byId(win, 'settingsBtn')?.click();
}

export function bindAdvancedVoices(win) {
  const modal = byId(win, 'advVoicesModal');
  byId(win, 'advVoicesBtn')?.addEventListener('click', (ev) => {
    ev.preventDefault();
    openAdvancedVoices(win);
  });
  for (const id of ['advVoicesBackBtn', 'advVoicesClose']) {
    byId(win, id)?.addEventListener('click', () => closeAdvancedVoices(win));
  }
  byId(win, 'advVoicesMinBtn')?.addEventListener('click', () => toggleMinimized(modal, byId(win, 'advVoicesMinBtn')));
  win.document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && isWindowOpen(modal)) closeAdvancedVoices(win);
  });
  initModalDrag(win, 'advVoicesModal', 'advVoicesHeader');
}

function setCollapsed(parts, on) {
  parts.body.hidden = on;
  parts.chevron.style.transform = on ? 'rotate(-90deg)' : '';
  parts.header.setAttribute('aria-expanded', on ? 'false' : 'true');
}

/** The row's label and controls become a header button and a body; answers false when the row is missing or done. */
export function makeVoiceCollapsible(win, kind) {
  const row = rowEl(win, kind, 'Row');
  if (!row || row.dataset.tvCollapsible) return false;
  row.dataset.tvCollapsible = '1';
  row.classList.add('tvVoiceRow');
  const doc = win.document;
  const el = (tag, cls, text = '') => Object.assign(doc.createElement(tag), { className: cls, textContent: text });
  const label = row.querySelector('.settings-label');
  const controls = row.querySelector('.settings-controls');
  const status = rowEl(win, kind, 'Status');
  const mode = rowEl(win, kind, 'ModeSettings');
  const header = el('button', 'tvVoiceHeader');
  header.type = 'button';
  const summary = el('span', 'tvVoiceSummary', mode?.selectedOptions?.[0]?.textContent ?? '');
  const pill = el('span', 'settings-pill tvVoicePill', status?.textContent || '—');
  const chevron = el('span', 'tvVoiceChevron', '▾');
  header.append(el('span', 'tvVoiceLabel', label?.textContent?.trim() || 'Voice'), summary, pill, chevron);
  const body = el('div', 'tvVoiceBody');
  if (controls) body.append(controls);
  label?.remove();
  row.prepend(header, body);
  const parts = { header, body, chevron };
  const key = COLLAPSED_KEY + row.id;
  setCollapsed(parts, attempt('read a stored setting', () => win.localStorage.getItem(key)) === '1');
  header.addEventListener('click', () => {
    const on = !body.hidden;
    setCollapsed(parts, on);
    attempt('store a setting', () => win.localStorage.setItem(key, on ? '1' : '0'));
  });
  mode?.addEventListener('change', () => {
    summary.textContent = mode.selectedOptions?.[0]?.textContent ?? '';
  });
  if (status) {
    new win.MutationObserver(() => {
      pill.textContent = status.textContent || '—';
    }).observe(status, { childList: true, characterData: true, subtree: true });
  }
  return true;
}

export const makeRowsCollapsible = (win) => KINDS.forEach((kind) => makeVoiceCollapsible(win, kind));
