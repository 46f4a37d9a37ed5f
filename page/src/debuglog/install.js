// The debug log under its window-level name `DebugLog`, with its window, controls, automatic entries and export.
import { byId } from '../core/dom.js';
import { addReportSink, report as reportFailure } from '../core/report.js';
import { bind } from '../core/surface.js';
import { bindClicksAndKeys, bindErrors, wrapConsole } from './auto_entries.js';
import { exportText } from './export.js';
import { valueText } from './format.js';
import { pickFolder, restoreFolder } from './folder.js';
import { ENABLED_KEY, createDebugLog } from './log.js';
import { RECT_KEY, clampRect, parseStoredRect, storedRect } from './window_rect.js';
import { raiseModal } from '../frame/dock.js';

const SIZE_SETTLE_MS = 250;
const report = (what, error) => reportFailure(`debug log: ${what}`, error);

function readStorage(win, key) {
  try {
    return win.localStorage.getItem(key);
  } catch {
    // storage refused (a locked-down web view): nothing is stored
    return null;
  }
}

function saveRect(win, panel) {
  const rect = storedRect(panel.getBoundingClientRect());
  if (!rect) return; // a hidden window has no size: the user's rectangle stays stored
  try {
    win.localStorage.setItem(RECT_KEY, JSON.stringify(rect));
  } catch {
    // the rectangle is then not kept for the next start
  }
}

function applyStoredRect(win, panel) {
  const r = clampRect(parseStoredRect(readStorage(win, RECT_KEY)), win.innerWidth, win.innerHeight);
  Object.assign(panel.style, { left: `${r.x}px`, top: `${r.y}px`, width: `${r.w}px`, height: `${r.h}px` });
}

function watchSize(win, panel) {
  if (typeof win.ResizeObserver !== 'function') return;
  let timer = null;
  new win.ResizeObserver(() => {
    if (timer !== null) win.clearTimeout(timer);
    timer = win.setTimeout(() => {
      timer = null;
      saveRect(win, panel);
    }, SIZE_SETTLE_MS);
  }).observe(panel);
}

function bindControls(win, api) {
  const $ = (id) => byId(win, id);
  $('debugClearBtn')?.addEventListener('click', () => api.clear());
  $('debugPickFolderBtn')?.addEventListener('click', () => api.pickFolder());
  $('debugExportBtn')?.addEventListener('click', () => api.exportNow());
  $('debugCloseBtn')?.addEventListener('click', () => api.setEnabled(false));
  $('debugEnableChk')?.addEventListener('change', (event) => api.setEnabled(event.target.checked));
  const min = $('debugMinBtn');
  min?.addEventListener('click', () => {
    const folded = $('debugPanel')?.classList.toggle('is-minimized') ?? false;
    min.textContent = folded ? '▸' : '–';
    for (const attr of ['title', 'aria-label']) min.setAttribute(attr, folded ? 'Expand' : 'Minimize');
  });
}

/** Builds `DebugLog` and binds everything; answers the object. */
export function installDebugLog(win, { now } = {}) {
  const raise = (panel) => raiseModal(win, panel);
  const log = createDebugLog(win, { now, raise, report });
  const folder = { handle: null };
  const say = (level, message, data) => log.add(level, message, data, 'ui');
  const api = {
    add: (level, message, data, cat) => {
      try {
        log.add(level, message, data, cat);
      } catch (error) {
        report('add', error);
      }
    },
    clear: () => log.clear(),
    setEnabled: (on) => log.setEnabled(on),
    exportNow: (opts) =>
      exportText(win, log.text(), {
        folder,
        silent: opts?.silent === true,
        say: opts?.silent === true ? () => {} : say,
      }),
    pickFolder: () => pickFolder(win, folder, say),
  };
  bind(win, 'DebugLog', api);
  addReportSink((label, error) => api.add('error', `${label} failed`, valueText(error), 'error'));
  const restoring = restoreFolder(win, folder, say);
  const panel = win.document.getElementById('debugPanel');
  if (panel) {
    panel.__dockSaveRect = () => saveRect(win, panel);
    applyStoredRect(win, panel);
  }
  log.setEnabled(readStorage(win, ENABLED_KEY) === '1');
  bindControls(win, api);
  bindClicksAndKeys(win, api.add);
  wrapConsole(win.console, api.add);
  bindErrors(win, api.add);
  win.addEventListener('beforeunload', () => {
    api.exportNow({ silent: true }).catch((error) => reportFailure('debug log export on close', error));
  });
  if (panel) watchSize(win, panel);
  return { api, restoring };
}
