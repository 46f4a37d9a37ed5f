// Settings rows that come and go: the debug options behind Ctrl+Shift+D while the window is open, the three stored
// visibility switches, and the user-data row shown when the host can run commands.
import { byId, callWin, step } from '../playback/guarded.js';
import { hasHostInvoke } from '../boot/host.js';
import { hideWindow } from './window_frame.js';
import { settingsOpen } from './settings_window.js';

const isOn = (win, key) => step(() => win.localStorage.getItem(key)) === '1';
const shownIf = (el, on) => { if (el) el.style.display = on ? '' : 'none'; };

/** Each switch: its key, its checkbox, and what it shows or hides. */
export const SWITCHES = [
  { key: 'tv_show_generate_ai_learning_v1', chk: 'showGenerateAiLearningChk', getter: 'tvGetShowGenerateAiLearning',
    applier: 'tvApplyGenerateAiLearningVisibility',
    apply: (win, on) => { const el = byId(win, 'tvMidiStyleWrap'); if (el) el.style.display = on ? 'flex' : 'none'; } },
  { key: 'tv_show_advanced_voices_menu_v1', chk: 'showAdvancedVoicesMenuChk', getter: 'tvGetShowAdvancedVoicesMenu',
    applier: 'tvApplyAdvancedVoicesMenuVisibility',
    apply: (win, on) => {
      shownIf(byId(win, 'advVoicesRow'), on);
      if (on) return;
      hideWindow(byId(win, 'advVoicesModal'));
      hideWindow(byId(win, 'advVoicesBackdrop'));
    } },
  { key: 'tv_show_theme_menu_v1', chk: 'showThemeMenuChk', getter: 'tvGetShowAdvancedSettings',
    applier: 'tvApplyAdvancedSettingsVisibility',
    apply: (win, on) => { for (const id of ['themeSettingsRow', 'languageSettingsRow', 'soundfontSettingsRow']) shownIf(byId(win, id), on); } },
];

function applySwitch(win, s) {
  const on = isOn(win, s.key);
  const chk = byId(win, s.chk);
  if (chk) chk.checked = on;
  s.apply(win, on);
}

export function switchNames(win) {
  const names = {};
  for (const s of SWITCHES) {
    names[s.getter] = () => isOn(win, s.key);
    names[s.applier] = () => applySwitch(win, s);
  }
  return names;
}

function bindOnce(el, fn) {
  if (!el || el.dataset.tvBound === '1') return;
  el.dataset.tvBound = '1';
  fn(el);
}

export function bindSwitches(win) {
  for (const s of SWITCHES) {
    applySwitch(win, s);
    bindOnce(byId(win, s.chk), (chk) => chk.addEventListener('change', () => {
      step(() => win.localStorage.setItem(s.key, chk.checked ? '1' : '0'));
      applySwitch(win, s);
    }));
  }
}

const debugRows = (win) => [...win.document.querySelectorAll('#settingsModal .settings-debug-only')];

function setDebugRows(win, on) {
  for (const row of debugRows(win)) row.classList.toggle('is-visible', on);
}

function resetDebugOptions(win) {
  const chk = byId(win, 'debugOptionsChk');
  if (chk) chk.checked = false;
  byId(win, 'debugOptionsToggleRow')?.classList.remove('is-visible');
  setDebugRows(win, false);
}

export function bindDebugReveal(win) {
  if (!win.__tvDebugRevealBound) {
    win.__tvDebugRevealBound = true;
    win.document.addEventListener('keydown', (ev) => {
      if (!(ev.ctrlKey && ev.shiftKey && String(ev.key).toLowerCase() === 'd') || !settingsOpen(win)) return;
      ev.preventDefault();
      ev.stopPropagation();
      const row = byId(win, 'debugOptionsToggleRow');
      if (!row) return;
      if (!row.classList.toggle('is-visible')) {
        const chk = byId(win, 'debugOptionsChk');
        if (chk) chk.checked = false;
        setDebugRows(win, false);
      }
    }, true);
    const modal = byId(win, 'settingsModal');
    if (modal) {
      const observer = new win.MutationObserver(() => { if (!settingsOpen(win)) resetDebugOptions(win); });
      observer.observe(modal, { attributes: true, attributeFilter: ['style', 'class', 'aria-hidden'] });
    }
  }
  bindOnce(byId(win, 'debugOptionsChk'), (chk) => chk.addEventListener('change', () => setDebugRows(win, chk.checked)));
  resetDebugOptions(win);
}

/** Runs `action` with the button disabled, and enables it again however the action ends. */
export async function runDisabled(btn, action) {
  btn.disabled = true;
  try {
    return await action();
  } catch {
    return false;
  } finally {
    btn.disabled = false;
  }
}

export function bindUserDataRow(win) {
  shownIf(byId(win, 'userDataConfigRow'), hasHostInvoke(win));
  const rows = [['userDataExportBtn', 'tvExportUserDataFile'], ['userDataImportBtn', 'tvImportUserDataFile']];
  for (const [id, fn] of rows) {
    bindOnce(byId(win, id), (btn) => btn.addEventListener('click', () => runDisabled(btn, () => callWin(win, fn))));
  }
}
