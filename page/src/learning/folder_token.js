// Folder paths leave the page only as tokens ("[folder:<fnv1a hex>]"), so a profile is known by the token of its
// folder: an imported profile carries the token, a new analysis of the same folder the path itself.
import { fnv1a } from '../generator/primitives.js';

const TOKEN = /^\[folder:[0-9a-f]+\]$/;

/**
 * A folder path's token; empty stays empty and a token stays as it is. A list or an object (only a hand-made file
 * holds one) stands for its JSON.
 */
export function folderToken(text) {
  const t = (typeof text === 'object' && text !== null ? JSON.stringify(text) : String(text ?? '')).trim();
  if (t === '' || TOKEN.test(t)) return t;
  return `[folder:${fnv1a(t).toString(16)}]`;
}

/** Whether two profiles come from the same folder, by path or by token; two without `source_folder` count as one. */
export function sameSourceFolder(a, b) {
  const fa = a?.source_folder ?? undefined;
  const fb = b?.source_folder ?? undefined;
  if (fa === undefined || fb === undefined) return fa === fb;
  return folderToken(fa) === folderToken(fb);
}
