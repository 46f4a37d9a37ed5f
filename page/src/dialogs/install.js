// The page's own dialogs under their window-level names; a dialog whose markup is incomplete is not installed.
import { createAlert } from './alert.js';
import { createConfirmDialog } from './confirm.js';
import { createTextInputDialog } from './text_input.js';

const reportFailure = (what, error) => console.warn(`[tovalune] ${what} failed:`, error);

export function installDialogs(win) {
  const confirm = createConfirmDialog(win, reportFailure);
  if (confirm) win.__showConfirmDialog = confirm;
  const textInput = createTextInputDialog(win);
  if (textInput) win.__showTextInputDialog = textInput;
  const alert = createAlert(win);
  if (alert) win.appAlert = alert;
}
