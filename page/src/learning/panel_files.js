// The panel's learning-file buttons and Reset all: export through the save dialog (a download when cancelled),
// import of a chosen file, and the reset of every profile and binding on the page and in the backend.
import { byId } from '../core/dom.js';
import { downloadText } from '../core/download.js';
import { hostInvoke } from '../boot/host.js';
import { removeKey } from './storage.js';
import { KEYS } from './settings.js';
import { emptyCache, saveLocalCache } from './profile_cache.js';
import { clearAllStyleBindings } from './bindings.js';
import { applyImportedMidiLearningConfig, buildMidiLearningExportPayload, exportFileName } from './learning_file.js';
import { setAnalysisState } from './analysis_state.js';
import { errorText, setMidiStyleStatus } from './folder_analysis.js';
import { renderProfileControls, renderTargetStyleControls } from './panel_render.js';
import { pickSaveFile } from './host_dialogs.js';

async function savePath(win, name) {
  try {
    return await pickSaveFile(win, 'Export MIDI learning config', name, [{ name: 'JSON', extensions: ['json'] }]);
  } catch {
    /* no save dialog here: the file is offered as a download */
    return null;
  }
}

export async function exportLearningConfig(win) {
  try {
    const doc = buildMidiLearningExportPayload(win);
    const { profiles, bindings } = doc.summary;
    const text = JSON.stringify(doc, null, 2);
    const name = exportFileName();
    const path = await savePath(win, name);
    if (path) {
      await hostInvoke(win, 'tv_write_text_file', { filePath: path, content: text });
      setMidiStyleStatus(win, `Learning config exported to: ${path} • Profiles ${profiles} • Bindings ${bindings}`);
    } else {
      downloadText(win, name, text, { type: 'application/json', releaseMs: 500 });
      setMidiStyleStatus(win, `Learning config exported (download). Profiles ${profiles} • Bindings ${bindings}`);
    }
  } catch (error) {
    setMidiStyleStatus(win, `Export failed: ${errorText(error)}`, true);
  }
}

export async function importLearningConfig(win, input) {
  try {
    const file = input?.files?.[0];
    if (!file) return;
    const { profileCount, bindCount } = applyImportedMidiLearningConfig(win, JSON.parse(await file.text()));
    renderProfileControls(win);
    renderTargetStyleControls(win);
    setMidiStyleStatus(win, `Learning config imported. Profiles ${profileCount} • Bindings ${bindCount}`);
  } catch (error) {
    setMidiStyleStatus(win, `Import failed: ${errorText(error)}`, true);
  } finally {
    if (input) input.value = '';
  }
}

export async function resetAllMidiLearning(win) {
  try {
    clearAllStyleBindings(win);
    saveLocalCache(win, emptyCache());
    removeKey(win, KEYS.active);
    setAnalysisState(win, null);
  } catch (error) {
    return setMidiStyleStatus(win, `Global reset failed: ${errorText(error)}`, true);
  }
  try {
    await hostInvoke(win, 'tv_reset_midi_style_profiles_cache', {});
  } catch {
    /* the backend's copy is only read at start; the page's reset stands */
  }
  const box = byId(win, 'tvMidiManualValidationBox');
  if (box) {
    box.replaceChildren();
    box.style.display = 'none';
  }
  renderProfileControls(win);
  renderTargetStyleControls(win);
  setMidiStyleStatus(win, 'All MIDI learning profiles and style bindings were reset.');
}
