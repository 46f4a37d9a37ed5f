// The confirmation dialog: one message, OK and Cancel, one pending OK action.
import { dialogElements, isDisplayed, setShown } from './elements.js';

const IDS = {
  backdrop: 'confirmBackdrop',
  modal: 'confirmModal',
  title: 'confirmTitle',
  close: 'confirmClose',
  message: 'confirmMessage',
  cancel: 'confirmCancel',
  ok: 'confirmOk',
};

export const CONFIRM_TEXTS = {
  fr: { title: 'Confirmation', cancel: 'Annuler', ok: 'Effacer', message: 'Confirmer ?' },
  en: { title: 'Confirm', cancel: 'Cancel', ok: 'Clear', message: 'Confirm?' },
};

/** "fr" when the page language is French or not yet set, else "en"; `forceLang` "en" or "fr" wins. */
export function confirmLang(pageLang, forceLang) {
  if (forceLang === 'en' || forceLang === 'fr') return forceLang;
  return pageLang === 'fr' || pageLang === undefined || pageLang === null ? 'fr' : 'en';
}

/** The four texts the dialog shows for a message and its options. */
export function confirmLabels(pageLang, message, opts) {
  const o = opts && typeof opts === 'object' ? opts : {};
  const texts = CONFIRM_TEXTS[confirmLang(pageLang, o.forceLang)];
  const text = (value, fallback) => (typeof value === 'string' ? value : fallback);
  return {
    title: text(o.title, texts.title),
    cancel: text(o.cancelText, texts.cancel),
    ok: text(o.okText, texts.ok),
    message: message === undefined || message === null || message === '' ? texts.message : String(message),
  };
}

/** Binds the dialog; answers the window-level function, or null when its markup is incomplete. */
export function createConfirmDialog(win, report) {
  const el = dialogElements(win.document, IDS);
  if (!el) return null;
  let pending = null;
  let cancelled = null; // the question's `onCancel`, run when it is closed or replaced without OK

  const run = (action, label) => {
    try {
      action();
    } catch (error) {
      report?.(label, error);
    }
  };
  const dropCancel = () => {
    const action = cancelled;
    cancelled = null;
    if (action) run(action, 'cancelled action');
  };
  const close = () => {
    setShown(el.backdrop, false);
    setShown(el.modal, false);
    win.document.body.classList.remove('modal-open');
    pending = null;
    dropCancel();
  };
  const confirm = () => {
    const action = pending;
    cancelled = null;
    close();
    if (action) run(action, 'confirmed action');
  };

  el.ok.addEventListener('click', confirm);
  for (const button of [el.cancel, el.close]) button.addEventListener('click', () => close());
  el.backdrop.addEventListener('click', (event) => {
    if (event.target === el.backdrop) close();
  });
  win.document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && isDisplayed(win, el.modal)) close();
  });

  return function showConfirmDialog(message, onOk, opts) {
    const labels = confirmLabels(win.__carnettoLang, message, opts);
    el.title.textContent = labels.title;
    el.cancel.textContent = labels.cancel;
    el.ok.textContent = labels.ok;
    el.message.textContent = labels.message;
    dropCancel();
    pending = typeof onOk === 'function' ? onOk : null;
    cancelled = typeof opts?.onCancel === 'function' ? opts.onCancel : null;
    setShown(el.backdrop, true);
    setShown(el.modal, true);
    win.document.body.classList.add('modal-open');
  };
}
