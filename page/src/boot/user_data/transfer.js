// Export and import of the user-data document through the native dialogs.
import { NameTooLong } from '../../core/name_bound.js';
import { report } from '../../core/report.js';
import { hostInvoke, hostWriteText, pickOpenPath, pickSavePath } from '../host.js';
import { reportStatus } from '../save_file.js';
import { writeDefaultDocument } from './autosave.js';
import {
  applyUserDataDocument,
  boundedDocumentText,
  buildUserDataDocument,
  DocumentTooLarge,
  snapshotStorage,
  writeEntries,
} from './document.js';
import { storedForm } from './cached_bytes.js';
import { userDataState } from './state.js';

export const DEFAULT_FILE_NAME = 'tovalune-user-data.json';
const IMPORT_FILTERS = [{ name: 'JSON', extensions: ['json'] }];
const IMPORT_TITLE = 'Import Tovalune user data';

export async function exportUserDataFile(win) {
  try {
    const doc = await buildUserDataDocument(win);
    const path = await pickSavePath(win, DEFAULT_FILE_NAME, 'application/json');
    if (!path) return false;
    await hostWriteText(win, path, boundedDocumentText(doc));
    reportStatus(win, `User data exported: ${path}`);
    return true;
  } catch (error) {
    report('user data export', error);
    reportStatus(
      win,
      error instanceof DocumentTooLarge ? `User data export failed: ${error.message}` : 'User data export failed',
    );
    return false;
  }
}

// Local storage goes back to what it was before a failed apply.
function restoreSnapshot(win, snapshot) {
  const state = userDataState(win);
  state.applying = true;
  try {
    win.localStorage.clear();
    writeEntries(win.localStorage, snapshot);
  } finally {
    state.applying = false;
  }
}

async function readImportedDocument(win, path) {
  const raw = await hostInvoke(win, 'tv_read_text_file', { filePath: path });
  if (typeof raw !== 'string' || raw.trim() === '') throw new Error('empty user data file');
  return JSON.parse(raw);
}

/** Replaces every setting with an exported document, stores it as the default file and reloads the page. */
export async function importUserDataFile(win) {
  let doc;
  try {
    const path = await pickOpenPath(win, IMPORT_FILTERS, IMPORT_TITLE);
    if (!path) return false;
    doc = await readImportedDocument(win, path);
  } catch (error) {
    report('user data import', error);
    reportStatus(win, 'User data import failed');
    return false;
  }
  const snapshot = snapshotStorage(win.localStorage);
  try {
    await applyUserDataDocument(win, doc);
  } catch (error) {
    report('user data import', error);
    restoreSnapshot(win, snapshot);
    reportStatus(
      win,
      error instanceof NameTooLong ? `User data import failed: ${error.message}` : 'User data import failed',
    );
    return false;
  }
  try {
    await writeDefaultDocument(win, storedForm(win, doc));
  } catch {
    // the imported settings are in local storage; the autosave writes them at the next change
  }
  win.location.reload();
  return true;
}

export async function defaultUserDataPath(win) {
  try {
    const path = await hostInvoke(win, 'tv_user_data_default_path', {});
    return typeof path === 'string' ? path : '';
  } catch {
    /* no host: no default path */
    return '';
  }
}
