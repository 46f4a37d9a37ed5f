// The saxophone key and the SoundFont instrument kept in step both ways. A guard lets one change run its whole
// course without the other side answering back: one change, one key set, one notes-grid rebuild.
import { renderNotesGrid } from '../core/notes_grid.js';
import { byId } from '../core/dom.js';
import { getSaxKey, setSaxKey } from '../core/sax_key.js';
import { getSoundFontInstrument } from '../sound/parts.js';

const SAX_KEYS = ['alto', 'tenor', 'soprano', 'baritone'];

/** The stored key is the one shown at start (the markup's selected option would otherwise win over it). */
export function showStoredKey(win) {
  let stored;
  try {
    stored = win.localStorage.getItem('tvSaxKey');
  } catch {
    return; // storage that cannot be read holds no chosen key: the markup's key stays
  }
  const select = byId(win, 'saxKeySettings');
  if (select && SAX_KEYS.includes(stored) && select.value !== stored) setSaxKey(win, stored, { noPersist: true });
}

export function bindSaxLink(win) {
  const keySelect = byId(win, 'saxKeySettings');
  const sfSettings = byId(win, 'sfInstrumentSettings');
  const sfHidden = byId(win, 'sfInstrument');
  let busy = false;
  const once = (fn) => () => {
    if (busy) return;
    busy = true;
    try {
      fn();
    } finally {
      busy = false;
    }
  };
  keySelect?.addEventListener(
    'change',
    once(() => {
      const key = keySelect.value;
      setSaxKey(win, key);
      if ((key === 'alto' || key === 'tenor') && getSoundFontInstrument(win) !== key) {
        if (sfSettings) sfSettings.value = key;
        if (sfHidden) {
          sfHidden.value = key;
          sfHidden.dispatchEvent(new win.Event('change', { bubbles: true }));
        }
      }
      renderNotesGrid(win);
    }),
  );
  for (const select of [sfSettings, sfHidden]) {
    select?.addEventListener(
      'change',
      once(() => {
        const wanted = select.value === 'tenor' ? 'tenor' : 'alto';
        if (wanted === getSaxKey(win)) return;
        setSaxKey(win, wanted);
        if (keySelect) keySelect.value = wanted;
        renderNotesGrid(win);
      }),
    );
  }
}
