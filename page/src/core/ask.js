// Questions the page asks: a confirmation before it deletes something, and a line of text (a name). Always through
// the page's own dialogs, never through the web view's confirm or prompt (the program's window refuses them and
// answers nothing). The dialogs hand themselves over here when they are installed; until then, the question is
// written to the log and answered as cancelled.
import { reportToLog } from './page_log.js';
import { attempt } from './report.js';

const dialogs = new WeakMap();
const textDialogs = new WeakMap();
const alerts = new WeakMap();

/** Hands over the window's message dialog: `show(text)`. */
export function setAlertDialog(win, show) {
  alerts.set(win, show);
}

/** Shows `text` in the page's message dialog; without one, in the web view's own alert. */
export function showAlert(win, text) {
  const show = alerts.get(win);
  if (show) return attempt('message dialog', () => show(text));
  return win.alert?.(text);
}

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

/** Hands over the window's text dialog: `show(opts)` answers a promise of the typed text, or null (null: none). */
export function setTextDialog(win, show) {
  textDialogs.set(win, show);
}

/**
 * Asks for a line of text; `opts`: title, label, value, placeholder and button texts of the dialog. Answers a
 * promise of the text as typed, or null when the question is closed without OK (or cannot be asked).
 */
export async function askText(win, opts) {
  const show = textDialogs.get(win);
  if (show) return attempt('text dialog', () => show(opts), null);
  reportToLog('warn', `no text dialog to ask "${opts?.title ?? ''}": nothing was done`, win);
  return null;
}
