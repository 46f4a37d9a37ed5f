// Binds the host bridge and the user-data document to their window-level names, and arranges the start-up
// restore as the page's first DOMContentLoaded listener.
import { b64ToArrayBuffer, b64ToArrayBufferSafe, b64ToU8 } from './base64.js';
import {
  getHost, hasHostInvoke, hasHostSaveStack, hostInvoke, hostWriteBytes, hostWriteText, pickOpenPath, pickSavePath,
} from './host.js';
import { saveFile } from './save_file.js';
import {
  persistUserDataNow, setupUserDataAutoSaveHost, writePendingBeforeClose,
} from './user_data/autosave.js';
import { applyUserDataDocument, buildUserDataDocument } from './user_data/document.js';
import { applyBootRestoredState, restoreUserDataFromHost } from './user_data/restore.js';
import { defaultUserDataPath, exportUserDataFile, importUserDataFile } from './user_data/transfer.js';

function bridgeNames(win) {
  return {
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
    tvOpenFiles: async () => null,
    tvPersistSettingsNow: async () => false,
    tvB64ToU8: b64ToU8,
    tvB64ToArrayBuffer: b64ToArrayBuffer,
    tvB64ToArrayBufferSafe: b64ToArrayBufferSafe,
  };
}

function userDataNames(win) {
  return {
    tvPersistUserDataNow: () => persistUserDataNow(win),
    tvExportUserDataFile: () => exportUserDataFile(win),
    tvImportUserDataFile: () => importUserDataFile(win),
    tvGetDefaultUserDataPath: () => defaultUserDataPath(win),
    tvUserDataBuildPayload: () => buildUserDataDocument(win),
    tvUserDataApplyPayload: (doc) => applyUserDataDocument(win, doc),
    restoreUserDataFromHost: () => restoreUserDataFromHost(win),
    setupUserDataAutoSaveHost: () => setupUserDataAutoSaveHost(win),
    tvApplyBootRestoredState: () => applyBootRestoredState(win),
    __tvBeforeClose: () => writePendingBeforeClose(win),
  };
}

/** The restore, then (however it ended) the autosave; resolves to false. */
export function startInitialRestore(win) {
  const settle = () => {
    try {
      setupUserDataAutoSaveHost(win);
    } catch (error) {
      console.warn('[tovalune] autosave set-up failed:', error);
    }
    return false;
  };
  win.__tvInitialRestorePromise = restoreUserDataFromHost(win).then(settle, settle);
  return win.__tvInitialRestorePromise;
}

export function installBridge(win) {
  Object.assign(win, bridgeNames(win), userDataNames(win));
  if (win.document.readyState === 'loading') {
    win.document.addEventListener('DOMContentLoaded', () => startInitialRestore(win), { once: true });
  } else {
    startInitialRestore(win);
  }
}
