// What the presets card does: apply, save or update, rename, delete, export, import, and the start-up choice.
import { askConfirm, askText } from '../core/ask.js';
import { byId } from '../core/dom.js';
import { checkNames, NameTooLong } from '../core/name_bound.js';
import { saveText } from '../core/save_text.js';
import { setStatus } from '../core/status.js';
import { rawBindingCopy } from './binding.js';
import { applyCarnettoJsonObject } from './binding_file.js';
import { showFileName } from './file_name_line.js';
import { applyInstrumentPayload, currentInstrumentPayload, importLog } from './instrument_install.js';
import { checkedSnapshot } from './snapshot_check.js';
import {
  BUILTIN_ID,
  BUILTIN_NAME,
  builtinMeta,
  importedPreset,
  newPresetId,
  presetDocument,
  presetFileName,
  presetName,
} from './preset_format.js';
import { listPresets, refreshCard, selectedId, selectedName, setInfo, setStartupId, startupId } from './preset_list.js';
import { deletePresetRecord, getPresetRecord, putPresetRecord } from './preset_store.js';

/** The built-in chart and binding, captured once right after start. */
let builtin = null;

async function currentSetup(win, name) {
  const instrument = await currentInstrumentPayload(win);
  if (!instrument) throw new Error('no instrument snapshot');
  return presetDocument(name, instrument, rawBindingCopy());
}

export async function captureBuiltin(win) {
  const instrument = await currentInstrumentPayload(win);
  if (instrument) {
    builtin = {
      kind: 'tovalune-fingering-preset',
      version: 1,
      meta: builtinMeta(),
      instrument,
      bindings: rawBindingCopy(),
    };
  }
}

async function install(win, payload, name) {
  if (!payload?.instrument || !payload?.bindings) throw new Error('the preset has no instrument or bindings');
  const showName = (label) => showFileName(win, byId(win, 'importInstrumentName'), label, 'noFileChosen');
  if (!(await applyInstrumentPayload(win, payload.instrument, name, showName))) throw new Error('instrument refused');
  if (!(await applyCarnettoJsonObject(win, payload.bindings, name))) throw new Error('bindings refused');
  setInfo(win, `Active preset: ${name}`);
}

async function applySelected(win) {
  const id = selectedId(win);
  if (id === BUILTIN_ID) {
    if (!builtin) throw new Error('the built-in preset was not captured');
    return install(win, builtin, BUILTIN_NAME);
  }
  const record = await getPresetRecord(win, id);
  if (!record) throw new Error('preset not found');
  return install(win, record.payload, record.name || record.payload?.meta?.name || 'Preset');
}

function askName(win, title, value) {
  return askText(win, {
    title,
    label: 'Preset name',
    value,
    okText: 'OK',
    cancelText: 'Cancel',
  });
}

async function saveOrUpdate(win) {
  const id = selectedId(win);
  if (id === BUILTIN_ID) {
    const answer = await askName(win, 'Preset name', 'New preset');
    if (answer === null || answer === undefined || !String(answer).trim()) return refreshCard(win);
    checkNames([['the preset name', answer]]);
    const name = presetName(answer);
    const record = { id: newPresetId(), name, updatedAt: Date.now(), payload: await currentSetup(win, name) };
    await putPresetRecord(win, record);
    return listPresets(win, record.id, `Preset saved: ${name}`);
  }
  const record = await getPresetRecord(win, id);
  if (!record) throw new Error('preset not found');
  const name = presetName(record.name);
  Object.assign(record, { name, updatedAt: Date.now(), payload: await currentSetup(win, name) });
  await putPresetRecord(win, record);
  return listPresets(win, id, `Preset updated: ${name}`);
}

async function rename(win) {
  const id = selectedId(win);
  if (id === BUILTIN_ID) return setInfo(win, 'Built-in preset cannot be renamed');
  const record = await getPresetRecord(win, id);
  if (!record) throw new Error('preset not found');
  const answer = await askName(win, 'Rename preset', record.name || 'Preset');
  if (answer === null || answer === undefined || !String(answer).trim()) return refreshCard(win);
  checkNames([['the preset name', answer]]);
  const name = presetName(answer);
  record.name = name;
  record.updatedAt = Date.now();
  if (record.payload?.meta && typeof record.payload.meta === 'object') record.payload.meta.name = name;
  await putPresetRecord(win, record);
  return listPresets(win, id, `Preset renamed: ${name}`);
}

function remove(win) {
  const id = selectedId(win);
  if (id === BUILTIN_ID) return setInfo(win, 'Built-in preset cannot be deleted');
  const name = selectedName(win);
  const onYes = () =>
    guarded(win, 'Preset delete failed', async () => {
      await deletePresetRecord(win, id);
      if (startupId(win) === id) setStartupId(win, BUILTIN_ID);
      await listPresets(win, BUILTIN_ID, `Preset deleted: ${name}`);
    });
  return askConfirm(win, `Delete preset "${name}"?`, onYes, {
    okText: 'Delete',
    cancelText: 'Cancel',
    forceLang: 'en',
  });
}

async function exportPreset(win) {
  const name = selectedName(win) || 'Preset';
  const text = JSON.stringify(await currentSetup(win, name), null, 2);
  if (await saveText(win, presetFileName(name), text, 'application/json')) setInfo(win, `Preset exported: ${name}`);
  else refreshCard(win);
}

async function importFile(win, file) {
  const doc = importedPreset(JSON.parse(await file.text()), file.name);
  if (!doc) throw new Error('not a fingering preset');
  if (!(await checkedSnapshot(win, doc.instrument))) {
    importLog(win, 'Import instrument: preset error.');
    throw new Error('instrument refused');
  }
  const name = doc.meta.name;
  const record = { id: newPresetId(), name, updatedAt: Date.now(), payload: doc };
  await putPresetRecord(win, record);
  await listPresets(win, record.id);
  await install(win, doc, name);
  setInfo(win, `Preset imported: ${name}`);
}

async function useAtStartup(win) {
  const id = selectedId(win);
  setStartupId(win, id);
  await listPresets(win, id, `Will use at startup: ${selectedName(win)}`);
}

/**
 * Runs an action; a failure writes `failure` on the info line (and the cause to the log). A name refused for its
 * length is the player's to mend: the info line and the status line say why.
 */
export async function guarded(win, failure, action) {
  try {
    await action();
  } catch (error) {
    importLog(win, `${failure}: ${error?.message ?? error}`);
    if (!(error instanceof NameTooLong)) return setInfo(win, failure);
    setInfo(win, `${failure}: ${error.message}`);
    setStatus(win, `${failure}: ${error.message}`);
  }
  return undefined;
}

export const PRESET_ACTIONS = {
  apply: (win) => guarded(win, 'Preset load failed', () => applySelected(win)),
  save: (win) => guarded(win, 'Preset save failed', () => saveOrUpdate(win)),
  rename: (win) => guarded(win, 'Preset rename failed', () => rename(win)),
  remove: (win) => guarded(win, 'Preset delete failed', () => remove(win)),
  exportFile: (win) => guarded(win, 'Preset export failed', () => exportPreset(win)),
  importFile: (win, file) => guarded(win, 'Preset import failed', () => importFile(win, file)),
  useAtStartup: (win) => guarded(win, 'Preset save failed', () => useAtStartup(win)),
};
