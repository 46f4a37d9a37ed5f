// The name lines beside the import buttons: the chosen file's name, or the translated "No file chosen".
import { tr } from '../i18n/current.js';

const EMPTY = 'No file chosen';

/** Shows `name` in `el` (data-empty "0"), or the empty text under the translation key `emptyKey` (data-empty "1"). */
export function showFileName(win, el, name, emptyKey) {
  if (!el) return;
  if (name) {
    el.textContent = name;
    el.dataset.empty = '0';
    return;
  }
  const t = tr(win, emptyKey);
  el.textContent = typeof t === 'string' && t && t !== emptyKey ? t : EMPTY;
  el.dataset.empty = '1';
}
