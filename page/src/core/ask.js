// Questions the page asks before it deletes something: always through the page's own confirmation dialog, never
// through the web view's confirm (the program's window refuses it and answers nothing). The dialogs hand their
// confirmation over here when they are installed; until then, the question is written to the log and nothing is
// deleted.
import { reportToLog } from './page_log.js';
import { attempt } from './report.js';

const dialogs = new WeakMap();

/** Hands over the window's confirmation dialog: `show(text, onYes, opts)` (null: none). */
export function setConfirmDialog(win, show) {
  dialogs.set(win, show);
}

/**
 * Asks `text`; `onYes` runs only when the player accepts. `opts`: title and button texts of the dialog, and
 * `onCancel`, run when the question is closed without OK (or cannot be asked).
 */
export function askConfirm(win, text, onYes, opts) {
  const show = dialogs.get(win);
  if (show) return void attempt('confirmation dialog', () => show(text, onYes, opts));
  reportToLog('warn', `no confirmation dialog to ask "${text}": nothing was done`, win);
  if (typeof opts?.onCancel === 'function') opts.onCancel();
}
