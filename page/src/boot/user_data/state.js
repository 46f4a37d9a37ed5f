// Keys, flags and the per-window state of the user-data document.

export const KEYS = {
  recents: 'tv_menu_recents_midi_v2_clean',
  favorites: 'tv_menu_favorites_midi_v1',
  favoritesMeta: 'tv_menu_favorites_meta_v1',
  aiLearning: 'tv_ai_learn_v1',
  restoredFlag: '__tv_user_data_restored_v1__',
};

/** Keys that never go into `settings`: the lists travel in their own fields, the flags belong to sessionStorage. */
export const EXCLUDED_SETTINGS = new Set([
  KEYS.recents,
  KEYS.favorites,
  KEYS.favoritesMeta,
  KEYS.aiLearning,
  '__tv_settings_reload_pending__',
  '__tv_settings_restored__',
  KEYS.restoredFlag,
]);

export const MAX_PORTABLE_RECENTS = 12;
/** The largest document the program reads back, stored or picked for an import (in UTF-8 bytes). */
export const MAX_DOCUMENT_BYTES = 256 * 1024 * 1024;
export const AUTOSAVE_DELAY_MS = 1500;
export const FIRST_RUN_WRITE_DELAY_MS = 2200;

const states = new WeakMap();

/** The document's working state for one page window. */
export function userDataState(win) {
  let state = states.get(win);
  if (!state) {
    state = {
      applying: false, // a document is replacing local storage: no save is scheduled
      dirty: false, // a change waits for the save timer
      timer: null,
      autosaveInstalled: false,
      loadPassRegistered: false,
      asideText: null, // the document found at start that is not rewritten as it stands; kept aside before any write
      cachedKeys: new Set(), // pieces whose bytes this page has put in the MIDI cache: the stored document omits them
    };
    states.set(win, state);
  }
  return state;
}
