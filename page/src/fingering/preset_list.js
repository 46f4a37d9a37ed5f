// The presets card's select, buttons and info line, listed from the store with the start-up preset marked.
import { byId } from '../core/dom.js';
import { BUILTIN_ID, BUILTIN_NAME, displayName, presetName } from './preset_format.js';
import { listPresetRecords } from './preset_store.js';

export const STARTUP_KEY = 'tv_fingering_default_preset_id_v1';
const STARTUP_MARK = ' • startup';

/** The records last read, sorted by name; the cache that labels and look-ups use. */
export const presetCache = { records: [] };

export function startupId(win) {
  try {
    return win.localStorage.getItem(STARTUP_KEY) || BUILTIN_ID;
  } catch {
    /* unreadable storage: the built-in preset starts */
    return BUILTIN_ID;
  }
}

export function setStartupId(win, id) {
  win.localStorage.setItem(STARTUP_KEY, id);
}

export const selectedId = (win) => byId(win, 'fingeringPresetSelect')?.value || BUILTIN_ID;

export function selectedName(win) {
  const select = byId(win, 'fingeringPresetSelect');
  return displayName(select?.selectedOptions?.[0]?.textContent ?? '');
}

function recordName(id) {
  const record = presetCache.records.find((r) => r.id === id);
  return record ? presetName(record.name) : BUILTIN_NAME;
}

export function setInfo(win, text) {
  const info = byId(win, 'fingeringPresetInfo');
  if (info) info.textContent = text;
}

/** Buttons, start-up name and info line for the selection; `message` replaces the selection's line. */
export function refreshCard(win, message) {
  const id = selectedId(win);
  const builtin = id === BUILTIN_ID;
  const save = byId(win, 'fingeringPresetSaveBtn');
  if (save) save.textContent = builtin ? 'Save as...' : 'Update';
  for (const btn of ['fingeringPresetRenameBtn', 'fingeringPresetDeleteBtn']) {
    const el = byId(win, btn);
    if (el) el.disabled = builtin;
  }
  const start = startupId(win);
  const defaultName = byId(win, 'fingeringPresetDefaultName');
  if (defaultName) defaultName.textContent = recordName(start);
  const mark = id === start ? STARTUP_MARK : '';
  setInfo(
    win,
    message ?? (builtin ? `Built-in preset selected${mark}` : `Selected preset: ${selectedName(win)}${mark}`),
  );
}

const collator = new Intl.Collator(undefined, { sensitivity: 'base' });

/** Reads the store and rebuilds the select: the built-in preset first, then the saved ones by name. */
export async function listPresets(win, preferredId, message) {
  const records = (await listPresetRecords(win)).filter((r) => r && r.id);
  records.sort((a, b) => collator.compare(presetName(a.name), presetName(b.name)));
  presetCache.records = records;
  const select = byId(win, 'fingeringPresetSelect');
  if (!select) return;
  const start = startupId(win);
  const option = (value, name) => new win.Option(name + (value === start ? STARTUP_MARK : ''), value);
  select.replaceChildren(option(BUILTIN_ID, BUILTIN_NAME), ...records.map((r) => option(r.id, presetName(r.name))));
  const known = (id) => id === BUILTIN_ID || records.some((r) => r.id === id);
  select.value = [preferredId, start].find((id) => id && known(id)) ?? BUILTIN_ID;
  refreshCard(win, message);
}
