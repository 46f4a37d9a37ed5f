// Files the page writes for the player: through the host's save dialog when there is a host (a cancelled dialog
// saves nothing), else as a download of the web view.
import { downloadText } from './download.js';
import { call, callAsync, has } from './surface.js';

/** Whether the page runs under the desktop host, which writes files through its save dialog. */
export function hostSaves(win) {
  return has(win, 'tvIsApp') && call(win, 'tvIsApp') === true && has(win, 'tvSaveFile');
}

/** Saves `text` as `name`: true when the host wrote it or the download was offered, false when cancelled or failed. */
export async function saveText(win, name, text, mime) {
  if (hostSaves(win)) return (await callAsync(win, 'tvSaveFile', name, mime, text)) === true;
  downloadText(win, name, text, { type: mime });
  return true;
}
