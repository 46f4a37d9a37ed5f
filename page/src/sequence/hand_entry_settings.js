// While hand entry (source "manual" in the sequence view) is open, the Settings and advanced voices windows are
// closed and the rail button that opens Settings is hidden; Settings asked for from the Menu stays until closed.
import { pollWhileAwake } from '../core/awake.js';
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { isWindowOpen } from '../core/window_frame.js';
import { forgetSettingsAsked, settingsAsked } from '../frame/settings_window.js';

const CLASS = 'tvHideSettingsDockForVezezoDori';
const CHECK_MS = 200;
const lower = (v) => String(v ?? '').toLowerCase();

function closeWindow(win, id, backdropId) {
  const el = byId(win, id);
  if (el) {
    el.style.display = 'none';
    el.hidden = true;
    el.setAttribute('aria-hidden', 'true');
    el.classList.remove('is-minimized', 'docked');
    if (el.parentElement?.id === 'dockStack') win.document.body.append(el);
  }
  const backdrop = byId(win, backdropId);
  if (backdrop) Object.assign(backdrop.style, { display: 'none', opacity: '0', pointerEvents: 'none' });
}

export function syncHandEntrySettings(win) {
  const open = lower(win.__tvCurrentMidiSource) === 'manual' && lower(win.__viewerMode) === 'sequence';
  win.document.body.classList.toggle(CLASS, open);
  const rail = win.document.querySelector('.railBtn[data-rail-open="settingsModal"]');
  if (rail) {
    rail.setAttribute('aria-hidden', open ? 'true' : 'false');
    if (open) rail.setAttribute('tabindex', '-1');
    else rail.removeAttribute('tabindex');
  }
  if (!open) return void forgetSettingsAsked(win);
  if (settingsAsked(win)) {
    if (['settingsModal', 'advVoicesModal'].some((id) => isWindowOpen(byId(win, id)))) return;
    forgetSettingsAsked(win);
  }
  closeWindow(win, 'settingsModal', 'settingsBackdrop');
  closeWindow(win, 'advVoicesModal', 'advVoicesBackdrop');
}

export function bindHandEntrySettings(win) {
  const check = () => attempt('hand_entry_settings: syncHandEntrySettings', () => syncHandEntrySettings(win));
  win.requestAnimationFrame(check);
  win.addEventListener('resize', check);
  win.addEventListener('tv:dock-layout-changed', check);
  win.document.addEventListener('visibilitychange', check);
  pollWhileAwake(win, check, CHECK_MS);
}
