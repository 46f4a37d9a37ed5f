// The autosave: every write to local storage leads to one document write at most 1500 ms later. A document
// found unreadable or written by a newer version at start is kept aside before anything is written over it.
import { report } from '../../core/report.js';
import { reportToLog } from '../../core/page_log.js';
import { hasHostInvoke, hostInvoke, hostWriteText } from '../host.js';
import { reportStatus } from '../save_file.js';
import { boundedDocumentText, buildUserDataDocument, DocumentTooLarge } from './document.js';
import { AUTOSAVE_DELAY_MS, FIRST_RUN_WRITE_DELAY_MS, userDataState } from './state.js';

const watchers = new WeakMap(); // storage object -> change callback
const STORAGE_WRITERS = ['setItem', 'removeItem', 'clear'];

// The storage's own functions are wrapped on its prototype: assigning to the storage object itself would store an
// item named "setItem" in a browser.
function watchStorage(storage, onChange) {
  watchers.set(storage, onChange);
  const proto = Object.getPrototypeOf(storage);
  for (const name of STORAGE_WRITERS) {
    const original = proto[name];
    if (typeof original !== 'function' || original.__tvWatched) continue;
    const wrapped = function watchedStorageWrite(...args) {
      const result = original.apply(this, args);
      watchers.get(this)?.();
      return result;
    };
    wrapped.__tvWatched = true;
    proto[name] = wrapped;
  }
}

/** Copies the document found at start that is not to be rewritten (unreadable, or newer) next to the default file. */
async function keepFoundDocumentAside(win) {
  const state = userDataState(win);
  if (state.asideText === null) return;
  state.aside ??= (async () => {
    const path = await hostInvoke(win, 'tv_user_data_default_path', {});
    const asidePath = `${path}.bad-${Math.floor(Date.now() / 1000)}`;
    await hostWriteText(win, asidePath, state.asideText);
    state.asideText = null;
    reportToLog('info', `user data kept aside as ${asidePath}`, win);
  })().finally(() => {
    state.aside = null;
  });
  await state.aside;
}

/**
 * Writes `doc` as the default document, after keeping aside one found at start that is not to be rewritten; throws
 * on failure, and without writing when the text would be larger than the program reads back.
 */
export async function writeDefaultDocument(win, doc) {
  const content = boundedDocumentText(doc);
  await keepFoundDocumentAside(win);
  return hostInvoke(win, 'tv_user_data_write_default', { content });
}

/** Builds the document from local storage and writes it; false on any failure. */
export function persistUserDataNow(win) {
  const state = userDataState(win);
  const write = (async () => {
    try {
      await writeDefaultDocument(win, await buildUserDataDocument(win, { keepBytesInCache: true }));
      return true;
    } catch (error) {
      report('user data save', error);
      if (error instanceof DocumentTooLarge) reportStatus(win, `Settings not saved: ${error.message}`);
      return false;
    }
  })();
  state.writing = write;
  return write;
}

function onSaveTimer(win) {
  const state = userDataState(win);
  state.timer = null;
  if (!state.dirty || state.applying) return;
  state.dirty = false;
  void persistUserDataNow(win);
}

export function scheduleUserDataSave(win) {
  const state = userDataState(win);
  if (state.applying) return;
  state.dirty = true;
  if (state.timer !== null) return;
  state.timer = win.setTimeout(() => onSaveTimer(win), AUTOSAVE_DELAY_MS);
}

function scheduleFirstRunWrite(win) {
  if (!win.__tvUserDataNeedsBootstrapPersist || win.__tvUserDataBootstrapPersistScheduled) return;
  win.__tvUserDataBootstrapPersistScheduled = true;
  const state = userDataState(win);
  state.firstRunTimer = win.setTimeout(() => {
    state.firstRunTimer = null;
    void writeFirstRun(win);
  }, FIRST_RUN_WRITE_DELAY_MS);
}

async function writeFirstRun(win) {
  if (await persistUserDataNow(win)) win.__tvUserDataNeedsBootstrapPersist = false;
}

/** Installed once, after the start-up restore has settled. */
export function setupUserDataAutoSaveHost(win) {
  const state = userDataState(win);
  if (state.autosaveInstalled || !hasHostInvoke(win)) return;
  state.autosaveInstalled = true;
  watchStorage(win.localStorage, () => scheduleUserDataSave(win));
  win.addEventListener('beforeunload', () => {
    void persistUserDataNow(win);
  });
  scheduleFirstRunWrite(win);
}

/** Asked by the host before the window closes: writes what is still pending and answers once it is on disk. */
export async function writePendingBeforeClose(win) {
  const state = userDataState(win);
  if (!state.autosaveInstalled) return false;
  await state.writing;
  const firstRun = state.firstRunTimer != null;
  if (!state.dirty && state.timer === null && !firstRun) return true;
  for (const timer of [state.timer, state.firstRunTimer]) if (timer != null) win.clearTimeout(timer);
  state.timer = null;
  state.firstRunTimer = null;
  state.dirty = false;
  if (firstRun) return writeFirstRun(win).then(() => !win.__tvUserDataNeedsBootstrapPersist);
  return persistUserDataNow(win);
}
