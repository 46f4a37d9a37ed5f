// Target styles: labels, the Jazz families counted as one, the presets of a family and the binding key.
import { prettyLabel } from '../generator/style.js';
import { FAMILY_LABELS, PRESETS, inferFamilyFromPresetCode } from './style_table.js';

const JAZZ = ['JAZZ_SWING', 'JAZZ_MODAL', 'JAZZ_FUSION'];
const LABELS = new Map(FAMILY_LABELS);
const trim = (v) => String(v ?? '').trim();

export function prettyCode(code) {
  const c = trim(code);
  return c === '' ? '' : prettyLabel(c);
}

export const uiFamilyLabel = (family) => LABELS.get(trim(family)) ?? prettyCode(family);

export function canonicalizeFamilyForUi(family) {
  const f = trim(family);
  return f === 'JAZZ_MODAL' || f === 'JAZZ_FUSION' ? 'JAZZ_SWING' : f;
}

export function familyEquivalents(family) {
  const f = trim(family);
  if (f === '') return [];
  return JAZZ.includes(f) ? [...JAZZ] : [f];
}

export const canonicalFamilyForUiLabel = (label, fallback) => (label === 'Jazz' ? 'JAZZ_SWING' : trim(fallback));

export function presetListForFamily(family) {
  const f = trim(family);
  if (f === '' || f === '__ALL__') return [...PRESETS];
  const families = familyEquivalents(f);
  return PRESETS.filter((p) => {
    const of = inferFamilyFromPresetCode(p);
    return of === '' || families.includes(of);
  });
}

export function styleBindingKey(family, preset) {
  return `${trim(family)}|${trim(preset) || '*'}`;
}

export function targetStyleLabel(target) {
  const family = trim(target?.family);
  if (family === '') return 'No target style selected';
  const preset = trim(target?.preset);
  return `${uiFamilyLabel(family)} / ${preset === '' || preset === '*' ? 'Any substyle' : prettyCode(preset)}`;
}
