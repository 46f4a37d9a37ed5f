// The one-line text input dialog: answers a promise with the typed text, or null when cancelled.
import { dialogElements, isDisplayed, setShown } from './elements.js';

const IDS = {
  backdrop: 'textInputBackdrop',
  modal: 'textInputModal',
  title: 'textInputTitle',
  close: 'textInputClose',
  label: 'textInputLabel',
  field: 'textInputField',
  cancel: 'textInputCancel',
  ok: 'textInputOk',
};

export const TEXT_INPUT_DEFAULTS = {
  title: 'Preset name',
  label: 'Preset name',
  value: '',
  okText: 'OK',
  cancelText: 'Cancel',
  placeholder: '',
};

export function textInputOptions(opts) {
  const o = opts && typeof opts === 'object' ? opts : {};
  const out = {};
  for (const [key, fallback] of Object.entries(TEXT_INPUT_DEFAULTS)) {
    out[key] = o[key] === undefined || o[key] === null ? fallback : String(o[key]);
  }
  return out;
}

/** Binds the dialog; answers the window-level function, or null when its markup is incomplete. */
export function createTextInputDialog(win) {
  const el = dialogElements(win.document, IDS);
  if (!el) return null;
  const doc = win.document;
  let resolvePending = null;
  let focusBack = null;

  const answer = (value) => {
    if (!resolvePending) return;
    const resolve = resolvePending;
    resolvePending = null;
    setShown(el.backdrop, false);
    setShown(el.modal, false);
    doc.body.classList.remove('modal-open');
    const back = focusBack;
    focusBack = null;
    if (back && typeof back.focus === 'function') back.focus({ preventScroll: true });
    resolve(value);
  };

  el.ok.addEventListener('click', () => answer(el.field.value));
  for (const button of [el.cancel, el.close]) button.addEventListener('click', () => answer(null));
  el.backdrop.addEventListener('click', (event) => {
    if (event.target === el.backdrop) answer(null);
  });
  el.field.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      answer(el.field.value);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      answer(null);
    }
  });
  doc.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && resolvePending && isDisplayed(win, el.modal)) answer(null);
  });

  return function showTextInputDialog(opts) {
    const o = textInputOptions(opts);
    // A caller still waiting is answered as cancelled before the dialog is reused, so no promise hangs.
    const previousFocus = resolvePending ? focusBack : doc.activeElement;
    answer(null);
    el.title.textContent = o.title;
    el.label.textContent = o.label;
    el.ok.textContent = o.okText;
    el.cancel.textContent = o.cancelText;
    el.field.value = o.value;
    el.field.placeholder = o.placeholder;
    focusBack = previousFocus;
    doc.body.classList.add('modal-open');
    for (const part of [el.backdrop, el.modal]) {
      setShown(part, true);
      part.style.opacity = '1';
      part.style.visibility = 'visible';
    }
    el.field.focus({ preventScroll: true });
    el.field.select();
    return new Promise((resolve) => {
      resolvePending = resolve;
    });
  };
}
