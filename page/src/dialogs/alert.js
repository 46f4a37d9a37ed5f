// The plain alert: a message and OK; it never blocks and never moves the focus.
import { dialogElements } from './elements.js';

const IDS = { backdrop: 'appAlertBackdrop', message: 'appAlertMsg', ok: 'appAlertOk' };

export function createAlert(win) {
  const el = dialogElements(win.document, IDS);
  if (!el) return null;
  const hide = () => {
    el.backdrop.style.display = 'none';
  };
  el.ok.addEventListener('click', hide);
  win.document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') hide();
  });
  return function appAlert(msg) {
    el.message.textContent = msg === undefined || msg === null ? '' : String(msg);
    el.backdrop.style.display = 'flex';
  };
}
