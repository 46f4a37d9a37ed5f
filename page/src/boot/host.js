// The desktop host as the page sees it: command invocation and the native save and open dialogs, one dialog
// of each kind at a time. In a plain browser there is no host and every function answers its non-host value.
import { delay } from '../core/startup.js';

const WAIT_BEFORE_DIALOG_MS = 25;
const WAIT_AFTER_DIALOG_MS = 60;

/** Save-dialog filters by MIME type or file name (both lower case); the first matching row wins. */
export const SAVE_FILTERS = [
  { mime: 'pdf', ends: ['.pdf'], filter: { name: 'PDF', extensions: ['pdf'] } },
  { mime: 'midi', ends: ['.mid', '.midi'], filter: { name: 'MIDI', extensions: ['mid', 'midi'] } },
  { mime: 'json', ends: ['.json'], filter: { name: 'JSON', extensions: ['json'] } },
];

/** The host's global object, or null. `__HOST_INTERNALS__` alone still gives command invocation. */
export function getHost(win) {
  const host = win.__HOST__;
  if (host && typeof host === 'object') return host;
  const internals = win.__HOST_INTERNALS__;
  if (internals && typeof internals.invoke === 'function') {
    return { core: { invoke: (cmd, args) => internals.invoke(cmd, args) } };
  }
  return null;
}

export function hasHostInvoke(win) {
  return typeof getHost(win)?.core?.invoke === 'function';
}

export function hasHostSaveStack(win) {
  return hasHostInvoke(win) && typeof getHost(win)?.dialog?.save === 'function';
}

/** Invokes a backend command; rejects with the command's error text, or an Error when there is no host. */
export async function hostInvoke(win, cmd, args) {
  if (!hasHostInvoke(win)) throw new Error(`no host to run ${cmd}`);
  return getHost(win).core.invoke(cmd, args ?? {});
}

export function saveFilterFor(filename, mime) {
  const name = String(filename ?? '').toLowerCase();
  const type = String(mime ?? '').toLowerCase();
  const row = SAVE_FILTERS.find((r) => type.includes(r.mime) || r.ends.some((end) => name.endsWith(end)));
  return row ? row.filter : null;
}

function firstPath(answer) {
  const path = Array.isArray(answer) ? answer[0] : answer;
  return typeof path === 'string' && path !== '' ? path : null;
}

// The promise chain of each kind of dialog, on the window (absent until its first dialog).
const QUEUES = {
  save: {
    get: (win) => win.__tvSavePickerQueue,
    set: (win, chain) => {
      win.__tvSavePickerQueue = chain;
    },
  },
  open: {
    get: (win) => win.__tvOpenPickerQueue,
    set: (win, chain) => {
      win.__tvOpenPickerQueue = chain;
    },
  },
};

// Each dialog waits for the one before it of its kind; the gate is released however the dialog ends.
async function oneAtATime(win, queue, openDialog) {
  const previous = queue.get(win) ?? Promise.resolve();
  let release;
  const gate = new Promise((resolve) => {
    release = resolve;
  });
  queue.set(
    win,
    previous.then(
      () => gate,
      () => gate,
    ),
  );
  try {
    await previous.catch(() => undefined); // the dialog before this one answers its own caller
    win.document?.activeElement?.blur?.();
    await delay(win, WAIT_BEFORE_DIALOG_MS);
    const answer = await openDialog();
    await delay(win, WAIT_AFTER_DIALOG_MS);
    return firstPath(answer);
  } finally {
    release();
  }
}

/** Native save dialog → chosen path or null. */
export function pickSavePath(win, filename, mime) {
  const save = getHost(win)?.dialog?.save;
  if (typeof save !== 'function') return Promise.resolve(null);
  const options = { title: 'Export', defaultPath: filename ? String(filename) : 'export.bin' };
  const filter = saveFilterFor(filename, mime);
  if (filter) options.filters = [filter];
  return oneAtATime(win, QUEUES.save, () => save(options));
}

/** Native open dialog (single selection) → chosen path or null. */
export function pickOpenPath(win, filters, title) {
  const open = getHost(win)?.dialog?.open;
  if (typeof open !== 'function') return Promise.resolve(null);
  const options = { title: title || 'Open', multiple: false };
  if (Array.isArray(filters) && filters.length > 0) options.filters = filters;
  return oneAtATime(win, QUEUES.open, () => open(options));
}

export async function hostWriteText(win, filePath, text) {
  await hostInvoke(win, 'tv_write_text_file', { filePath: String(filePath), content: String(text) });
  return true;
}

export async function hostWriteBytes(win, filePath, u8) {
  await hostInvoke(win, 'tv_write_bytes_file', { filePath: String(filePath), bytes: u8 ? Array.from(u8) : [] });
  return true;
}

// The desktop host has no open-files service of this form: the page opens files through its file inputs.
export const openFiles = async () => null;

// Settings reach the disk through the user-data autosave; there is no separate settings write.
export const persistSettingsNow = async () => false;
