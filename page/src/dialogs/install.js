// The page's own dialogs under their window-level names; a dialog whose markup is incomplete is not installed.
import { setAlertDialog, setConfirmDialog, setTextDialog } from '../core/ask.js';
import { report } from '../core/report.js';
import { bind } from '../core/surface.js';
import { createAlert } from './alert.js';
import { createConfirmDialog } from './confirm.js';
import { createTextInputDialog } from './text_input.js';

export function installDialogs(win) {
  const confirm = createConfirmDialog(win, report);
  if (confirm) {
    bind(win, '__showConfirmDialog', confirm);
    setConfirmDialog(win, confirm);
  }
  const textInput = createTextInputDialog(win);
  if (textInput) {
    bind(win, '__showTextInputDialog', textInput);
    setTextDialog(win, textInput);
  }
  const alert = createAlert(win);
  if (alert) {
    bind(win, 'appAlert', alert);
    setAlertDialog(win, alert);
  }
}
