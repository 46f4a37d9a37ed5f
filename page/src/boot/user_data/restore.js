// The start-up restore: the stored document replaces local storage once per sessionStorage, and the restored
// theme, language, saxophone key and lists are applied again as the page settles.
import { NameTooLong } from '../../core/name_bound.js';
import { attempt } from '../../core/report.js';
import { reportToLog } from '../../core/page_log.js';
import { afterPaint } from '../../core/startup.js';
import { call } from '../../core/surface.js';
import { setSaxKey } from '../../core/sax_key.js';
import { hasHostInvoke, hostInvoke } from '../host.js';
import { reportStatus } from '../save_file.js';
import { applyUserDataDocument, DOCUMENT_VERSION } from './document.js';
import { KEYS, userDataState } from './state.js';

function sessionFlag(win) {
  return attempt('restore: getItem', () => win.sessionStorage?.getItem(KEYS.restoredFlag), null);
}

function markRestored(win) {
  attempt('restore: setItem', () => win.sessionStorage?.setItem(KEYS.restoredFlag, '1'));
}

function showRestoreOverlay(win) {
  const overlay = win.document.getElementById('busyOverlay');
  if (!overlay) return;
  const text = win.document.getElementById('busyText');
  if (text) text.textContent = 'Loading user data…';
  overlay.setAttribute('aria-hidden', 'false');
  win.document.body?.classList.add('modal-open');
}

// One line per start-up outcome; the program's window writes page console lines to its output.
function note(win, text) {
  attempt('restore: info', () => win.console?.info(`[tovalune] user data: ${text}`));
}

async function readStoredText(win) {
  try {
    const raw = await hostInvoke(win, 'tv_user_data_read_default', {});
    return typeof raw === 'string' ? raw : '';
  } catch {
    /* no host or no document yet: nothing to restore */
    return '';
  }
}

const isNewerDocument = (doc) => typeof doc.version === 'number' && doc.version > DOCUMENT_VERSION;

const KEY_NAMES = new Map([
  [KEYS.recents, 'the recent pieces'],
  [KEYS.favorites, 'the favourites'],
  [KEYS.favoritesMeta, 'the favourites’ groups'],
  [KEYS.aiLearning, 'the generator’s learning'],
]);
const keyName = (key) => KEY_NAMES.get(key) ?? `the setting "${key}"`;
const refusalReason = (error) =>
  error?.name === 'QuotaExceededError' ? 'over the storage limit' : String(error?.message ?? error);

/**
 * Keys the storage refused are missing from local storage, so the next write would drop them from the document:
 * the document as found is kept aside before that write, and the log and the status line say why.
 */
function keepAsideForRefusedKeys(win, raw, refused) {
  userDataState(win).asideText = raw;
  const keys = refused.map(({ key, error }) => `${key} (${error?.name ?? 'Error'}: ${error?.message ?? error})`);
  reportToLog('warn', `user data: the storage refused ${keys.join(', ')}; kept aside before the next write`, win);
  const names = refused.map(({ key }) => keyName(key)).join(', ');
  reportStatus(
    win,
    `User data restored in part: ${names} could not be stored (${refusalReason(refused[0].error)}); ` +
      'the file is kept aside (tovalune-user-data.json.bad-…) before the next save',
  );
}

/** Restores the stored document into local storage; always answers false (nothing for the caller to do). */
export async function restoreUserDataFromHost(win) {
  if (!hasHostInvoke(win) || sessionFlag(win) === '1') return false;
  attempt('restore: showRestoreOverlay', () => showRestoreOverlay(win));
  const raw = await readStoredText(win);
  if (raw.trim() === '') {
    win.__tvUserDataNeedsBootstrapPersist = true;
    markRestored(win);
    note(win, 'none found, first run');
    return false;
  }
  let doc;
  let refused;
  try {
    doc = JSON.parse(raw);
    refused = await applyUserDataDocument(win, doc);
  } catch (error) {
    /* an unreadable or refused document is kept aside and the page starts with its own settings */
    userDataState(win).asideText = raw;
    markRestored(win);
    if (error instanceof NameTooLong) {
      note(win, `refused (${error.message}), kept aside before the next write`);
      reportStatus(win, `User data not restored: ${error.message}; the file is kept aside before the next save`);
    } else note(win, 'unreadable, kept aside before the next write');
    return false;
  }
  if (refused.length > 0) keepAsideForRefusedKeys(win, raw, refused);
  if (isNewerDocument(doc)) {
    // What this page knows of it is applied; the rest would be lost when it is written back as version 1.
    userDataState(win).asideText = raw;
    reportToLog('warn', `user data written by a newer version (${doc.version}); kept aside before the next write`, win);
  }
  win.__tvUserDataNeedsBootstrapPersist = false;
  note(win, refused.length > 0 ? 'restored in part' : 'restored');
  applyBootRestoredState(win, 'user-data');
  attempt('restore: dispatchEvent', () => win.dispatchEvent(new win.Event('tv:settings-restore-done')));
  return false;
}

/** One re-application of the restored state; each step on its own. */
const REAPPLY_STEPS = [
  [
    'theme',
    (win) => {
      const theme = win.localStorage.getItem('carnettoTheme');
      if (theme !== 'dark' && theme !== 'light') return;
      win.document.body?.classList.toggle('dark', theme === 'dark');
      call(win, '__updateThemeToggleLabel');
    },
  ],
  [
    'language',
    (win) => {
      const lang = win.localStorage.getItem('carnettoLang');
      if (lang) call(win, '__applyLang', lang);
    },
  ],
  [
    'saxophone key',
    (win) => {
      const key = win.localStorage.getItem('tvSaxKey');
      if (key) setSaxKey(win, key, { noPersist: true });
    },
  ],
  [
    'lists',
    (win) => {
      for (const name of ['tv:recents-updated', 'tv:favorites-updated', 'tv:favorites-meta-updated']) {
        attempt('restore: dispatchEvent', () => win.dispatchEvent(new win.Event(name)));
      }
    },
  ],
  [
    'notes and header',
    (win) => {
      attempt('restore: renderNotesList', () => call(win, 'renderNotesList'));
      call(win, 'updateViewerHeader');
    },
  ],
];

export function reapplyRestoredState(win) {
  for (const [label, step] of REAPPLY_STEPS) attempt(label, () => step(win), undefined);
}

/** Re-applies at once, after the next frame plus a zero timer, and at load (when load is still to come). */
export function applyBootRestoredState(win) {
  reapplyRestoredState(win);
  afterPaint(win).then(() => reapplyRestoredState(win));
  const state = userDataState(win);
  if (!state.loadPassRegistered && win.document.readyState !== 'complete') {
    state.loadPassRegistered = true;
    win.addEventListener('load', () => reapplyRestoredState(win), { once: true });
  }
}
