// The export of the debug log: into the picked folder when there is one, else through the host's save dialog,
// else (no host) as a download.
import { downloadText } from '../core/download.js';
import { hostSave, hostSaves } from '../core/save_text.js';
import { valueText } from './format.js';

export const EXPORT_FILE = 'carnetto_debug.log';
const RELEASE_MS = 1500;

async function writeToFolder(handle, text) {
  const file = await handle.getFileHandle(EXPORT_FILE, { create: true });
  const writable = await file.createWritable();
  await writable.write(text);
  await writable.close();
}

function download(win, text) {
  downloadText(win, EXPORT_FILE, text, { releaseMs: RELEASE_MS });
}

/**
 * Writes `text`; `say(level, message, data)` records the export's messages (nothing when silent). Under the host
 * a silent export (the one before unload) writes only into a picked folder: it never opens a dialog.
 */
export async function exportText(win, text, { folder, say, silent }) {
  if (!text) return void say('warn', 'Nothing to export (empty buffer)');
  if (folder.handle) {
    try {
      await writeToFolder(folder.handle, text);
      return void say('info', `Saved ${EXPORT_FILE}`);
    } catch (error) {
      say('warn', 'Direct file write failed, using download fallback', valueText(error));
    }
  }
  try {
    if (hostSaves(win)) {
      if (silent) return undefined;
      const saved = await hostSave(win, EXPORT_FILE, 'text/plain', text);
      return void (saved ? say('info', `Saved ${EXPORT_FILE}`) : say('warn', 'Export cancelled or failed'));
    }
    download(win, text);
    say('info', `Downloaded ${EXPORT_FILE}`);
  } catch (error) {
    say('error', 'Export failed', valueText(error));
  }
  return undefined;
}
