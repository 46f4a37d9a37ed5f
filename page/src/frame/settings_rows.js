// Settings rows that come and go: the debug options behind Ctrl+Shift+D while the window is open, the three stored
// visibility switches, and the user-data row shown when the host can run commands.
import { call } from '../core/surface.js';
import { byId } from '../core/dom.js';
import { attempt, report } from '../core/report.js';
import { hasHostInvoke } from '../boot/host.js';
import { hideWindow } from '../core/window_frame.js';
import { settingsOpen } from './settings_window.js';

const isOn = (win, key) => attempt('read a stored setting', () => win.localStorage.getItem(key)) === '1';
const shownIf = (el, on) => {
  if (el) el.style.display = on ? '' : 'none';
};

/** Each switch, in binding order: its key, its checkbox, and what it shows or hides. */
export const SWITCHES = [
  {
    name: 'ai',
    key: 'tv_show_generate_ai_learning_v1',
    chk: 'showGenerateAiLearningChk',
    apply: (win, on) => {
      const el = byId(win, 'tvMidiStyleWrap');
      if (el) el.style.display = on ? 'flex' : 'none';
    },
  },
  {
    name: 'voices',
    key: 'tv_show_advanced_voices_menu_v1',
    chk: 'showAdvancedVoicesMenuChk',
    apply: (win, on) => {
      shownIf(byId(win, 'advVoicesRow'), on);
      if (on) return;
      hideWindow(byId(win, 'advVoicesModal'));
      hideWindow(byId(win, 'advVoicesBackdrop'));
    },
  },
  {
    name: 'advanced',
    key: 'tv_show_theme_menu_v1',
    chk: 'showThemeMenuChk',
    apply: (win, on) => {
      for (const id of ['themeSettingsRow', 'languageSettingsRow', 'soundfontSettingsRow']) shownIf(byId(win, id), on);
    },
  },
];

const switchOf = (name) => SWITCHES.find((s) => s.name === name);

export const switchOn = (win, name) => isOn(win, switchOf(name).key);

/** Reads the switch's key, sets its checkbox to match and applies it. */
export function applySwitch(win, name) {
  const s = switchOf(name);
  const on = isOn(win, s.key);
  const chk = byId(win, s.chk);
  if (chk) chk.checked = on;
  s.apply(win, on);
}

function bindOnce(el, fn) {
  if (!el || el.dataset.tvBound === '1') return;
  el.dataset.tvBound = '1';
  fn(el);
}

export function bindSwitches(win) {
  for (const s of SWITCHES) {
    applySwitch(win, s.name);
    bindOnce(byId(win, s.chk), (chk) =>
      chk.addEventListener('change', () => {
        attempt('store a setting', () => win.localStorage.setItem(s.key, chk.checked ? '1' : '0'));
        applySwitch(win, s.name);
      }),
    );
  }
}

const revealBound = new WeakSet(); // windows whose key handler and observer are bound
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
  if (!revealBound.has(win)) {
    revealBound.add(win);
    win.document.addEventListener(
      'keydown',
      (ev) => {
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
      },
      true,
    );
    const modal = byId(win, 'settingsModal');
    if (modal) {
      const observer = new win.MutationObserver(() => {
        if (!settingsOpen(win)) resetDebugOptions(win);
      });
      observer.observe(modal, { attributes: true, attributeFilter: ['style', 'class', 'aria-hidden'] });
    }
  }
  bindOnce(byId(win, 'debugOptionsChk'), (chk) => chk.addEventListener('change', () => setDebugRows(win, chk.checked)));
  resetDebugOptions(win);
}

/** Runs `action` with the button disabled, and enables it again however the action ends. */
export async function runDisabled(btn, label, action) {
  btn.disabled = true;
  try {
    return await action();
  } catch (error) {
    report(label, error);
    return false;
  } finally {
    btn.disabled = false;
  }
}

export function bindUserDataRow(win) {
  shownIf(byId(win, 'userDataConfigRow'), hasHostInvoke(win));
  const rows = [
    ['userDataExportBtn', 'tvExportUserDataFile'],
    ['userDataImportBtn', 'tvImportUserDataFile'],
  ];
  for (const [id, fn] of rows) {
    bindOnce(byId(win, id), (btn) => btn.addEventListener('click', () => runDisabled(btn, fn, () => call(win, fn))));
  }
}
