// Questions the page asks before it deletes something: always through the page's own confirmation dialog, never
// through the web view's confirm (the program's window refuses it and answers nothing). Until the page has its
// dialog, the question is written to the log and nothing is deleted.
import { call, has } from './surface.js';
import { reportToLog } from './page_log.js';

/**
 * Asks `text`; `onYes` runs only when the player accepts. `opts`: title and button texts of the dialog, and
 * `onCancel`, run when the question is closed without OK (or cannot be asked).
 */
export function askConfirm(win, text, onYes, opts) {
  if (has(win, '__showConfirmDialog')) return void call(win, '__showConfirmDialog', text, onYes, opts);
  reportToLog('warn', `no confirmation dialog to ask "${text}": nothing was done`, win);
  if (typeof opts?.onCancel === 'function') opts.onCancel();
}
