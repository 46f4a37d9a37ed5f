// Indexing a library root: under the desktop host the folder dialog chooses the root and the backend lists its
// MIDI files; in a plain browser the directory picker gives the tree's files with their relative paths.
import { byId } from '../core/dom.js';
import { hasHostInvoke, hostInvoke } from '../boot/host.js';
import { buildIndexFromFileList, clearIndex, saveIndex } from './library_index.js';
import { renderLibraryStatus } from './library_status.js';
import { errorText, setMidiStyleStatus } from './folder_analysis.js';
import { pickFolder } from './host_dialogs.js';

export const INDEX_DIALOG_TITLE = 'Select MIDI library root';

/** The host's listing as the file list of a picked tree: paths start with the root's name. */
export function filesFromListing(listing) {
  const root = String(listing?.root_name ?? '');
  return (Array.isArray(listing?.files) ? listing.files : []).map((f) => ({
    name: String(f.rel_path).split('/').pop(),
    relativePath: `${root}/${f.rel_path}`,
    size: f.size,
    lastModified: f.mtime_ms,
  }));
}

function indexFiles(win, files) {
  setMidiStyleStatus(win, 'Indexing MIDI library…');
  const index = buildIndexFromFileList(files);
  saveIndex(win, index);
  renderLibraryStatus(win, 'indexed');
  setMidiStyleStatus(
    win,
    `Library indexed: ${index.total_midi} MIDI in ${index.total_folders} folders (${index.tagged_folders} style-tagged).`,
  );
}

function cancelled(win) {
  setMidiStyleStatus(win, 'Library indexing canceled.');
  renderLibraryStatus(win);
}

async function indexThroughHost(win) {
  const root = await pickFolder(win, INDEX_DIALOG_TITLE);
  if (!root) return cancelled(win);
  setMidiStyleStatus(win, 'Indexing MIDI library…');
  const listing = await hostInvoke(win, 'tv_list_midi_folder_files', { folderPath: root });
  const files = filesFromListing(listing);
  if (files.length === 0) return cancelled(win);
  return indexFiles(win, files);
}

function indexThroughPicker(win, input) {
  input.value = '';
  const onCancel = () => cancelled(win);
  input.addEventListener('cancel', onCancel, { once: true });
  input.addEventListener(
    'change',
    () => {
      input.removeEventListener('cancel', onCancel);
      try {
        const files = [...(input.files ?? [])].map((f) => ({
          name: f.name,
          relativePath: f.webkitRelativePath || f.name,
          size: f.size,
          lastModified: f.lastModified,
        }));
        if (files.length === 0) cancelled(win);
        else indexFiles(win, files);
      } catch (error) {
        setMidiStyleStatus(win, `Library indexing failed: ${errorText(error)}`, true);
      } finally {
        input.value = '';
      }
    },
    { once: true },
  );
  input.click();
}

export async function indexLibraryRoot(win) {
  setMidiStyleStatus(win, 'Select the library root folder (recursive) to index MIDI files…');
  renderLibraryStatus(win, 'indexing pending selection');
  try {
    if (hasHostInvoke(win)) await indexThroughHost(win);
    else indexThroughPicker(win, byId(win, 'tvMidiLibraryRootInput'));
  } catch (error) {
    setMidiStyleStatus(win, `Library indexing failed: ${errorText(error)}`, true);
  }
}

export function clearLibraryIndex(win) {
  try {
    clearIndex(win);
    renderLibraryStatus(win, 'cleared');
    setMidiStyleStatus(win, 'Library index cleared.');
  } catch (error) {
    setMidiStyleStatus(win, `Clear library index failed: ${errorText(error)}`, true);
  }
}
