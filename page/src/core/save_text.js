// Files the page writes for the player: through the host's save dialog when there is a host (a cancelled dialog
// saves nothing), else as a download of the web view.
import { call, callAsync, has } from './surface.js';

const RELEASE_MS = 1500;

/** Offers `data` (text or a Blob) as a download named `name`; the object URL is released 1.5 s later. */
export function downloadFile(win, name, data, mime = 'text/plain') {
  const doc = win.document;
  const blob = data instanceof win.Blob ? data : new win.Blob([data], { type: mime });
  const url = win.URL.createObjectURL(blob);
  const link = doc.createElement('a');
  link.href = url;
  link.download = name;
  link.style.display = 'none';
  doc.body.appendChild(link);
  link.click();
  win.setTimeout(() => {
    win.URL.revokeObjectURL(url);
    link.remove();
  }, RELEASE_MS);
}

/** Whether the page runs under the desktop host, which writes files through its save dialog. */
export function hostSaves(win) {
  return has(win, 'tvIsApp') && call(win, 'tvIsApp') === true && has(win, 'tvSaveFile');
}

/** Saves `text` as `name`: true when the host wrote it or the download was offered, false when cancelled or failed. */
export async function saveText(win, name, text, mime) {
  if (hostSaves(win)) return (await callAsync(win, 'tvSaveFile', name, mime, text)) === true;
  downloadFile(win, name, text, mime);
  return true;
}
