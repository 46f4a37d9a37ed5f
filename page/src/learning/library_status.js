// The panel's library line: the index's counts, its root, and how many folders match the panel's target.
import { byId } from '../core/dom.js';
import { getUiTargetStyle } from './settings.js';
import { readIndex } from './library_index.js';
import { folderMatchesTarget } from './library_pick.js';

export function libraryStatusText(index, target, extra) {
  if (!index) return extra || 'Library index: not indexed';
  let text = `Library index: ${index.folders.length} folders • ${index.total_midi ?? 0} MIDI • ${index.tagged_folders ?? 0} style-tagged`;
  if (index.root_name) text += ` • root ${index.root_name}`;
  if (target.family) {
    const matched = index.folders.filter((f) => folderMatchesTarget(f, target.family, target.preset));
    const midi = matched.reduce((n, f) => n + (Number(f.midi_count) || 0), 0);
    text += ` • matches ${matched.length} ${matched.length === 1 ? 'folder' : 'folders'}${matched.length > 0 ? ` (${midi} MIDI)` : ''}`;
  }
  return extra ? `${text} • ${extra}` : text;
}

export function renderLibraryStatus(win, extra) {
  const el = byId(win, 'tvMidiLibraryIndexStatus');
  if (el) el.textContent = libraryStatusText(readIndex(win), getUiTargetStyle(win), extra);
}
