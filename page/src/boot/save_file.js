// Save-as through the native dialog, then a text or byte write through the backend.
import { report } from '../core/report.js';
import { setStatus } from '../core/status.js';
import { hasHostSaveStack, hostWriteBytes, hostWriteText, pickSavePath } from './host.js';

/** The bytes of an ArrayBuffer, a Uint8Array or any view with a buffer; null for anything else. */
const isArrayBuffer = (x) => Object.prototype.toString.call(x) === '[object ArrayBuffer]';

export function bytesOf(data) {
  if (isArrayBuffer(data)) return new Uint8Array(data);
  if (Object.prototype.toString.call(data) === '[object Uint8Array]') return data;
  if (data && typeof data === 'object' && isArrayBuffer(data.buffer)) {
    const offset = Number(data.byteOffset) || 0;
    const length = data.byteLength ?? data.length;
    return new Uint8Array(data.buffer, offset, Number(length) || 0);
  }
  return null;
}

/** Writes the status line when the page has one; the write it reports has already happened. */
export function reportStatus(win, text) {
  setStatus(win, text);
}

/** true when written; false when cancelled, the data has an unsupported type, or anything failed. */
export async function saveFile(win, filename, mime, data) {
  try {
    if (!hasHostSaveStack(win)) return false;
    if (typeof data !== 'string' && bytesOf(data) === null) return false;
    const path = await pickSavePath(win, filename, mime);
    if (!path) return false;
    if (typeof data === 'string') await hostWriteText(win, path, data);
    else await hostWriteBytes(win, path, bytesOf(data));
    reportStatus(win, `Saved: ${path}`);
    return true;
  } catch (error) {
    report('save file', error);
    return false;
  }
}
