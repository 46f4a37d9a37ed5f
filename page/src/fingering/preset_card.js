// The presets card of the Instrument Setup window: its controls, and at start the capture of the built-in preset
// and the preselection of the start-up preset (which is not applied until the player presses Apply).
import { byId } from '../core/dom.js';
import { attemptAsync } from '../core/report.js';
import { PRESET_ACTIONS, captureBuiltin, guarded } from './preset_actions.js';
import { BUILTIN_ID } from './preset_format.js';
import { listPresets, refreshCard, selectedName, setStartupId, startupId } from './preset_list.js';
import { getPresetRecord } from './preset_store.js';

const BUTTONS = [
  ['fingeringPresetLoadBtn', 'apply'],
  ['fingeringPresetSaveBtn', 'save'],
  ['fingeringPresetRenameBtn', 'rename'],
  ['fingeringPresetDeleteBtn', 'remove'],
  ['fingeringPresetExportBtn', 'exportFile'],
  ['fingeringPresetSetDefaultBtn', 'useAtStartup'],
];

function bindControls(win) {
  const select = byId(win, 'fingeringPresetSelect');
  if (!select || select.dataset.tvBound) return false;
  select.dataset.tvBound = '1';
  select.addEventListener('change', () => refreshCard(win));
  for (const [id, action] of BUTTONS) byId(win, id)?.addEventListener('click', () => PRESET_ACTIONS[action](win));
  const input = byId(win, 'fingeringPresetFile');
  byId(win, 'fingeringPresetImportBtn')?.addEventListener('click', () => input?.click());
  input?.addEventListener('change', () => {
    const file = input.files?.[0] ?? null;
    input.value = '';
    if (file) PRESET_ACTIONS.importFile(win, file);
  });
  return true;
}

async function preselectStartup(win) {
  const id = startupId(win);
  if (id === BUILTIN_ID) return listPresets(win, BUILTIN_ID);
  if (await getPresetRecord(win, id)) {
    await listPresets(win, id);
    return refreshCard(win, `Startup preset preselected: ${selectedName(win)}`);
  }
  setStartupId(win, BUILTIN_ID);
  return listPresets(win, BUILTIN_ID, 'Startup preset not found. Built-in preset selected.');
}

/** Binds the card, captures the built-in preset and preselects the start-up one. */
export async function startPresets(win) {
  if (!bindControls(win)) return;
  await attemptAsync('capture of the built-in preset', () => captureBuiltin(win));
  await guarded(win, 'Preset load failed', () => preselectStartup(win));
}
