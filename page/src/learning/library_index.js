// The MIDI library index: the folders of a library tree that hold MIDI files, with counts, sizes, dates and style
// tags. Built from file names, sizes and dates only; no file is read.
import { isObject, readJsonObject, removeKey, unixSecondsText, writeKey } from './storage.js';
import { KEYS } from './settings.js';
import { inferStyleTagFromRelDir } from './library_tags.js';

export const INDEX_VERSION = 'tv-midi-library-index-v1';
export const BATCH_VERSION = 'tv-midi-library-batch-recent-v1';
const MAX_TOKENS = 48;
const MAX_REMEMBERED = 24;

export const compareText = (a, b) => String(a).localeCompare(String(b));

/** `files`: [{ name, relativePath, size, lastModified }] of a picked tree, paths starting with the root's name. */
export function buildIndexFromFileList(files) {
  const folders = new Map();
  let root = '';
  let total = 0;
  for (const file of files ?? []) {
    const name = String(file?.name ?? '');
    if (!/\.midi?$/i.test(name)) continue;
    const parts = String(file.relativePath || name)
      .split(/[/\\]/)
      .filter(Boolean);
    if (!root && parts.length > 1) root = parts[0];
    const dirParts = parts.slice(1, -1);
    const relDir = dirParts.join('/');
    let entry = folders.get(relDir);
    if (!entry) {
      const folderName = relDir === '' ? root || '(root)' : dirParts[dirParts.length - 1];
      const tag = inferStyleTagFromRelDir(relDir === '' ? folderName : relDir);
      entry = {
        rel_dir: relDir,
        folder_name: folderName,
        midi_count: 0,
        total_bytes: 0,
        newest_mtime_ms: 0,
        tags: { family: tag.family, preset: tag.preset },
        tokens: tag.tokens.slice(0, MAX_TOKENS),
      };
      folders.set(relDir, entry);
    }
    entry.midi_count += 1;
    entry.total_bytes += Number(file.size) || 0;
    entry.newest_mtime_ms = Math.max(entry.newest_mtime_ms, Number(file.lastModified) || 0);
    total += 1;
  }
  const list = [...folders.values()].sort((a, b) => compareText(a.rel_dir, b.rel_dir));
  return {
    version: INDEX_VERSION,
    root_name: root,
    total_midi: total,
    total_folders: list.length,
    tagged_folders: list.filter((f) => f.tags.family || f.tags.preset).length,
    folders: list,
    updated_at_utc: '',
  };
}

export function readIndex(win) {
  const stored = readJsonObject(win, KEYS.index);
  return stored && Array.isArray(stored.folders) ? stored : null;
}

export function saveIndex(win, index) {
  if (!index.version) index.version = INDEX_VERSION;
  index.updated_at_utc = unixSecondsText();
  writeKey(win, KEYS.index, JSON.stringify(index));
}

export const clearIndex = (win) => removeKey(win, KEYS.index);

export function readBatchMemory(win) {
  const stored = readJsonObject(win, KEYS.batch);
  return stored && isObject(stored.by_style) ? stored : { version: BATCH_VERSION, by_style: {} };
}

/** Remembers the folders a batch analysed for a style key: the new ones first, at most 24. */
export function rememberBatch(win, styleKey, relDirs) {
  const memory = readBatchMemory(win);
  const earlier = Array.isArray(memory.by_style[styleKey]) ? memory.by_style[styleKey] : [];
  memory.by_style[styleKey] = [...relDirs, ...earlier.filter((d) => !relDirs.includes(d))].slice(0, MAX_REMEMBERED);
  writeKey(win, KEYS.batch, JSON.stringify({ version: memory.version || BATCH_VERSION, by_style: memory.by_style }));
}
