// The boot area's one binder. The head script (head.js) binds the host bridge and the user-data document before the
// body exists and arranges the start-up restore; the main script's last step binds the busy overlay and marks the
// document as started.
import { report } from '../core/report.js';
import { bindAll } from '../core/surface.js';
import { installPageErrorLog } from '../core/page_log.js';
import { runCloseTasks } from '../core/close_tasks.js';
import { b64ToArrayBuffer, b64ToArrayBufferSafe, b64ToU8 } from './base64.js';
import { createBusyOverlay, holdForStartup } from './busy.js';
import {
  getHost,
  hasHostInvoke,
  hasHostSaveStack,
  hostInvoke,
  hostWriteBytes,
  hostWriteText,
  openFiles,
  persistSettingsNow,
  pickOpenPath,
  pickSavePath,
} from './host.js';
import { saveFile } from './save_file.js';
import { persistUserDataNow, setupUserDataAutoSaveHost, writePendingBeforeClose } from './user_data/autosave.js';
import { applyUserDataDocument, buildUserDataDocument } from './user_data/document.js';
import { applyBootRestoredState, restoreUserDataFromHost } from './user_data/restore.js';
import { defaultUserDataPath, exportUserDataFile, importUserDataFile } from './user_data/transfer.js';
import { busyYieldPaint, setBusyOverlay } from '../core/busy.js';
import { setHostSave } from '../core/save_text.js';

/** Names that later scripts read before they assign them; defining them first keeps those reads from failing. */
export function installHeadGuard(win) {
  const given = (value) => (typeof value === 'undefined' ? false : value);
  bindAll(win, {
    __leadIsBlues0: given(win.__leadIsBlues0),
    _leadIsBlues0: given(win._leadIsBlues0),
    family: win.family || '',
  });
}

/** The restore, then (however it ended) the autosave; resolves to false. */
export function startInitialRestore(win) {
  const settle = () => {
    try {
      setupUserDataAutoSaveHost(win);
    } catch (error) {
      report('autosave set-up', error);
    }
    return false;
  };
  win.__tvInitialRestorePromise = restoreUserDataFromHost(win).then(settle, settle);
  return win.__tvInitialRestorePromise;
}

/** The host bridge and the user-data document, and the restore as the page's first DOMContentLoaded listener. */
export function installBridge(win) {
  bindAll(win, {
    tvGetHost: () => getHost(win),
    tvIsApp: () => hasHostSaveStack(win),
    tvHasHostSaveStack: () => hasHostSaveStack(win),
    tvHasHostInvoke: () => hasHostInvoke(win),
    tvHostInvoke: (cmd, args) => hostInvoke(win, cmd, args),
    tvHostPickSavePath: (filename, mime) => pickSavePath(win, filename, mime),
    tvHostPickOpenPath: (filters, title) => pickOpenPath(win, filters, title),
    tvHostWriteText: (filePath, text) => hostWriteText(win, filePath, text),
    tvHostWriteBytes: (filePath, u8) => hostWriteBytes(win, filePath, u8),
    tvSaveFile: (filename, mime, data) => saveFile(win, filename, mime, data),
    tvOpenFiles: openFiles,
    tvPersistSettingsNow: persistSettingsNow,
    tvB64ToU8: b64ToU8,
    tvB64ToArrayBuffer: b64ToArrayBuffer,
    tvB64ToArrayBufferSafe: b64ToArrayBufferSafe,
  });
  bindAll(win, {
    tvPersistUserDataNow: () => persistUserDataNow(win),
    tvExportUserDataFile: () => exportUserDataFile(win),
    tvImportUserDataFile: () => importUserDataFile(win),
    tvGetDefaultUserDataPath: () => defaultUserDataPath(win),
    tvUserDataBuildPayload: () => buildUserDataDocument(win),
    tvUserDataApplyPayload: (doc) => applyUserDataDocument(win, doc),
    restoreUserDataFromHost: () => restoreUserDataFromHost(win),
    setupUserDataAutoSaveHost: () => setupUserDataAutoSaveHost(win),
    tvApplyBootRestoredState: () => applyBootRestoredState(win),
    __tvBeforeClose: async () => {
      const [saved] = await Promise.all([writePendingBeforeClose(win), runCloseTasks(win)]);
      return saved;
    },
  });
  if (win.document.readyState === 'loading') {
    win.document.addEventListener('DOMContentLoaded', () => startInitialRestore(win), { once: true });
  } else {
    startInitialRestore(win);
  }
}

/** The main script's part of the bridge: the page's own file saves go through the host's save stack. */
export function installHostSave(win) {
  setHostSave(win, {
    isApp: () => hasHostSaveStack(win),
    save: (filename, mime, data) => saveFile(win, filename, mime, data),
  });
}

/** The head script's work: the page's error log, the guarded names, the bridge. */
export function installHead(win) {
  installPageErrorLog(win);
  installHeadGuard(win);
  installBridge(win);
}

/** The busy overlay's names, and the overlay on screen at start-up held as one show. */
export function installBusyOverlay(win) {
  const busy = createBusyOverlay(win);
  setBusyOverlay(win, busy);
  bindAll(win, {
    __busyShow: (message) => busy.show(message),
    __busySet: (message) => busy.set(message),
    __busyHide: () => busy.hide(),
    __busyReset: () => busy.reset(),
    __busyYieldPaint: () => busyYieldPaint(win),
    __busyCount: () => busy.count(),
  });
  holdForStartup(win, busy);
  return busy;
}

/** 'host' inside the program's window, 'browser' in a plain browser. */
export function hostKind(win) {
  return hasHostInvoke(win) || win.isHost ? 'host' : 'browser';
}

/** The main script's last step, once every area is installed: the busy overlay, and the document marked as started. */
export function bootPage(win) {
  installBusyOverlay(win);
  win.document.documentElement.dataset.tvHost = hostKind(win);
  win.document.documentElement.dataset.tvBooted = '1';
}
