// Fingering presets as documents: names, file names, record ids, the document built from the current setup and
// what an imported file may hold.
import { checkNames } from '../core/name_bound.js';

export const PRESET_KIND = 'tovalune-fingering-preset';
export const FILE_SUFFIX = '.tovalune-fingering-preset.json';
export const BUILTIN_ID = '__builtin_default__';
export const BUILTIN_NAME = 'Built-in preset';
const IMPORTED_NAME = 'Imported preset';

/** Trimmed, each run of white space one space; "Preset" when nothing is left. */
export function presetName(text) {
  return (
    String(text ?? '')
      .trim()
      .replace(/\s+/g, ' ') || 'Preset'
  );
}

/** The file a preset is written to: characters that paths refuse and white space become underscores. */
export function presetFileName(name) {
  const base = String(name ?? '')
    .trim()
    .replace(/[\\/:*?"<>|]+/g, '_')
    .replace(/\s+/g, '_')
    .replace(/^_+|_+$/g, '');
  return `${base || 'preset'}${FILE_SUFFIX}`;
}

/** The name a file name gives: without its preset or JSON extension, trimmed. */
export function nameFromFileName(fileName) {
  return String(fileName ?? '')
    .replace(/(\.tovalune-fingering-preset\.json|\.json)$/i, '')
    .trim();
}

/** An option's text without its start-up mark. */
export function displayName(optionText) {
  return (
    String(optionText ?? '')
      .replace(/\s*•\s*(startup|default)\s*$/i, '')
      .trim() || BUILTIN_NAME
  );
}

export function newPresetId(now = Date.now(), random = Math.random) {
  return `preset_${now.toString(36)}_${random().toString(36).slice(2, 8)}`;
}

/** The preset document of a setup, stamped now. */
export function presetDocument(name, instrument, bindings, now = Date.now()) {
  return {
    kind: PRESET_KIND,
    version: 1,
    meta: { name, exportedAtUtc: new Date(now).toISOString() },
    instrument,
    bindings,
  };
}

export function builtinMeta(now = Date.now()) {
  return { id: BUILTIN_ID, name: BUILTIN_NAME, builtin: true, exportedAtUtc: new Date(now).toISOString() };
}

const copy = (v) => JSON.parse(JSON.stringify(v));

/**
 * The preset an imported file holds, named, or null: a preset document, or any object with an instrument and
 * bindings (wrapped in a new document). Throws NameTooLong, before any copy, for a name no one would type.
 */
export function importedPreset(value, fileName) {
  if (typeof value !== 'object' || value === null || !value.instrument || !value.bindings) return null;
  const ours = value.kind === PRESET_KIND;
  const fromFile = nameFromFileName(fileName) || IMPORTED_NAME;
  checkNames([['the preset name', ours ? value.meta?.name : undefined]]);
  let doc;
  if (ours) {
    doc = copy(value);
    if (typeof doc.meta !== 'object' || doc.meta === null || Array.isArray(doc.meta)) doc.meta = {};
  } else {
    doc = {
      kind: PRESET_KIND,
      version: 1,
      meta: {},
      instrument: copy(value.instrument),
      bindings: copy(value.bindings),
    };
  }
  // A name that is a list or an object (a hand-made file) counts as none: the file's name is taken.
  const { name } = doc.meta;
  const given = typeof name === 'object' ? '' : String(name ?? '').trim();
  doc.meta.name = given ? presetName(given) : fromFile;
  checkNames([['the preset name', doc.meta.name]]);
  return doc;
}
