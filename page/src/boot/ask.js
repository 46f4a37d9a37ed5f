// Questions the page asks before it deletes something: always through the page's own confirmation dialog, never
// through the web view's confirm (the program's window refuses it and answers nothing). Until the page has its
// dialog, the question is written to the log and nothing is deleted.
import { reportToLog } from './page_log.js';

/** Asks `text`; `onYes` runs only when the player accepts. `opts`: title and button texts of the dialog. */
export function askConfirm(win, text, onYes, opts) {
  const dialog = win.__showConfirmDialog;
  if (typeof dialog === 'function') {
    dialog(text, onYes, null, opts);
    return;
  }
  reportToLog('warn', `no confirmation dialog to ask "${text}": nothing was done`, win);
}
