// Files the page writes for the player: through the host's save dialog when there is a host (a cancelled dialog
// saves nothing), else as a download of the web view. The boot area hands the host's save stack over here when the
// main script starts; until then the page has no host to save through.
import { downloadText } from './download.js';
import { attemptAsync } from './report.js';

const savers = new WeakMap();

/** Hands over the window's save stack: `{ isApp(), save(name, mime, data) }` (save answers a promise of true when written). */
export function setHostSave(win, saver) {
  savers.set(win, saver);
}

/** Whether the page runs under the desktop host, which writes files through its save dialog. */
export function hostSaves(win) {
  return savers.get(win)?.isApp() === true;
}

/** The host's save dialog, then the write: true when written, false when cancelled, failed or without a host. */
export async function hostSave(win, name, mime, data) {
  const saver = savers.get(win);
  if (!saver) return false;
  return (await attemptAsync('host save', () => saver.save(name, mime, data))) === true;
}

/** Saves `text` as `name`: true when the host wrote it or the download was offered, false when cancelled or failed. */
export async function saveText(win, name, text, mime) {
  if (hostSaves(win)) return hostSave(win, name, mime, text);
  downloadText(win, name, text, { type: mime });
  return true;
}
