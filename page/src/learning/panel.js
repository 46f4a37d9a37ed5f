// The style-learning panel: made once inside its host, its controls wired to the learning, the backend's profiles
// pulled in once.
import { byId } from '../core/dom.js';
import { writeKey } from './storage.js';
import { KEYS, setActiveProfileId, setInfluencePct, setProfileUse, getUiTargetStyle } from './settings.js';
import { targetStyleLabel } from './targets.js';
import { clearStyleBinding } from './bindings.js';
import { PANEL_HTML } from './panel_markup.js';
import {
  refreshTargetPresetOptions,
  renderMidiAppliedInfo,
  renderProfileControls,
  renderTargetStyleControls,
} from './panel_render.js';
import { errorText, runMidiFolderAnalysis, setMidiStyleStatus } from './folder_analysis.js';
import { exportLearningConfig, importLearningConfig, resetAllMidiLearning } from './panel_files.js';
import { clearLibraryIndex, indexLibraryRoot } from './library_indexing.js';
import { FOLDER_DIALOG_TITLE, analyzeMatchedMidiLibraryFoldersBatch } from './library_batch.js';
import { renderLibraryStatus } from './library_status.js';
import { pickFolder } from './host_dialogs.js';
import { applySwitch } from '../frame/settings_rows.js';

const ANALYSIS_HINT =
  "Check that the shell's dialog plugin, the style backend and the command registration are available.";

async function analyzeOneFolder(win) {
  const target = getUiTargetStyle(win);
  if (!target.family) {
    return setMidiStyleStatus(win, 'Choose target style family (and optional substyle) before analysis.', true);
  }
  try {
    setMidiStyleStatus(win, 'Opening folder picker…');
    const folder = await pickFolder(win, FOLDER_DIALOG_TITLE);
    if (!folder) return setMidiStyleStatus(win, 'Folder selection canceled.');
    await runMidiFolderAnalysis(win, folder, null, false, null);
  } catch (error) {
    setMidiStyleStatus(win, `MIDI folder analysis unavailable. ${ANALYSIS_HINT} ${errorText(error)}`, true);
  }
}

function resetSelectedStyle(win) {
  const target = getUiTargetStyle(win);
  if (!target.family) return setMidiStyleStatus(win, 'Choose a style family before reset.', true);
  try {
    const had = clearStyleBinding(win, target.family, target.preset);
    renderTargetStyleControls(win);
    setMidiStyleStatus(win, `${had ? 'Reset done for' : 'No binding to reset for'} ${targetStyleLabel(target)}`);
  } catch (error) {
    setMidiStyleStatus(win, `Reset selected style failed: ${errorText(error)}`, true);
  }
}

function wireSelectors(win) {
  const el = (id) => byId(win, id);
  el('tvMidiLeadProfileEnable')?.addEventListener('change', (ev) => {
    setProfileUse(win, ev.target.checked);
    renderProfileControls(win);
    renderTargetStyleControls(win);
  });
  const slider = el('tvMidiLeadProfileInfluence');
  const onInfluence = () => {
    const pct = setInfluencePct(win, slider.value);
    const label = el('tvMidiLeadProfileInfluenceVal');
    if (label) label.textContent = `${pct}%`;
    renderMidiAppliedInfo(win);
  };
  slider?.addEventListener('input', onInfluence);
  slider?.addEventListener('change', onInfluence);
  el('tvMidiLeadProfileSelect')?.addEventListener('change', (ev) => {
    setActiveProfileId(win, ev.target.value);
    renderProfileControls(win);
    renderTargetStyleControls(win);
  });
  el('tvMidiTargetFamilySelect')?.addEventListener('change', (ev) => {
    writeKey(win, KEYS.family, ev.target.value);
    refreshTargetPresetOptions(win);
    writeKey(win, KEYS.preset, el('tvMidiTargetPresetSelect')?.value || '*');
    renderTargetStyleControls(win);
  });
  el('tvMidiTargetPresetSelect')?.addEventListener('change', (ev) => {
    writeKey(win, KEYS.preset, ev.target.value || '*');
    renderTargetStyleControls(win);
  });
  return slider ? onInfluence : null;
}

function wireButtons(win) {
  const click = (id, fn) => byId(win, id)?.addEventListener('click', () => fn());
  click('tvMidiAnalyzeFolderBtn', () => analyzeOneFolder(win));
  click('tvMidiResetStyleBtn', () => resetSelectedStyle(win));
  click('tvMidiResetAllBtn', () => resetAllMidiLearning(win));
  click('tvMidiExportCfgBtn', () => exportLearningConfig(win));
  const input = byId(win, 'tvMidiImportCfgInput');
  input?.addEventListener('change', () => importLearningConfig(win, input));
  click('tvMidiImportCfgBtn', () => {
    if (!input) return;
    input.value = '';
    input.click();
  });
  click('tvMidiIndexLibraryBtn', () => indexLibraryRoot(win));
  click('tvMidiClearLibraryIndexBtn', () => clearLibraryIndex(win));
  click('tvMidiAnalyzeMatchedBtn', () =>
    analyzeMatchedMidiLibraryFoldersBatch(win).catch((error) => {
      setMidiStyleStatus(win, `Analyze matched folders failed: ${errorText(error)}`, true);
    }),
  );
}

/** Redraws the panel's profile and target lines when the panel exists. */
export function refreshPanel(win) {
  if (!byId(win, 'tvMidiStyleWrap')) return;
  renderProfileControls(win);
  renderTargetStyleControls(win);
}

/** The panel's place in the generator window: after `aiRecentWrap` on the Advanced page. Answers false without one. */
export function placeInGenerator(win, wrap) {
  const host = byId(win, 'aiAdvancedSection') ?? byId(win, 'aiMidiModal') ?? byId(win, 'aiParsedSummary');
  if (!host) return false;
  const recent = byId(win, 'aiRecentWrap');
  if (recent) recent.after(wrap);
  else if (host.id === 'aiAdvancedSection') host.append(wrap);
  else host.parentElement?.append(wrap);
  return true;
}

/**
 * Creates the panel once, in the generator window (else in `fallbackHost`); later calls only re-apply its
 * visibility. Answers the panel, or null when it has no place.
 */
export function ensureMidiStyleUi(win, fallbackHost) {
  let wrap = byId(win, 'tvMidiStyleWrap');
  if (wrap) {
    applySwitch(win, 'ai');
    return wrap;
  }
  wrap = win.document.createElement('div');
  wrap.id = 'tvMidiStyleWrap';
  wrap.innerHTML = PANEL_HTML;
  if (!placeInGenerator(win, wrap)) {
    if (!fallbackHost) return null;
    fallbackHost.append(wrap);
  }
  const onInfluence = wireSelectors(win);
  wireButtons(win);
  renderProfileControls(win);
  renderTargetStyleControls(win);
  onInfluence?.();
  renderLibraryStatus(win);
  applySwitch(win, 'ai');
  return wrap;
}
