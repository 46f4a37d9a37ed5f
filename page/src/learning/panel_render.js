// The panel's lines and selectors, redrawn from the stored learning; every text goes in as text.
import { byId } from '../core/dom.js';
import { lastAppliedInfo } from './applied_info.js';
import { readKey } from './storage.js';
import { FAMILY_LABELS } from './style_table.js';
import { KEYS, getActiveProfileId, getInfluencePct, getUiTargetStyle, profileUseOn } from './settings.js';
import {
  canonicalFamilyForUiLabel,
  canonicalizeFamilyForUi,
  presetListForFamily,
  prettyCode,
  styleBindingKey,
  targetStyleLabel,
} from './targets.js';
import { getActiveProfile, getLocalCache, getLocalProfileById } from './profile_cache.js';
import { getBindingsCache } from './bindings.js';
import { renderLibraryStatus } from './library_status.js';

const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const pct = (v) => Math.round(100 * num(v));

function fillSelect(win, select, options, value) {
  select.replaceChildren(
    ...options.map(([v, text]) => {
      const o = win.document.createElement('option');
      o.value = v;
      o.textContent = text;
      return o;
    }),
  );
  select.value = options.some(([v]) => v === value) ? value : (options[0]?.[0] ?? '');
}

export function summarizeProfile(profile) {
  if (!profile) return 'No style profile loaded';
  return [
    `Phrases ${num(profile.avg_phrase_notes).toFixed(1)} notes`,
    `Gaps ${num(profile.avg_phrase_gap_beats).toFixed(2)} beat`,
    `Long ${pct(profile.long_ratio)}%`,
    `Anchor ${pct(profile.strong_beat_triad_ratio)}%`,
    `Motif ${pct(profile.motif4_repeat_ratio ?? profile.motif3_repeat_ratio)}%`,
  ].join(' • ');
}

export const profileTitle = (p) => p?.label || p?.source_folder || 'MIDI profile';

export function renderMidiAppliedInfo(win) {
  const el = byId(win, 'tvMidiAppliedInfo');
  if (!el) return;
  try {
    const influence = getInfluencePct(win);
    const info = lastAppliedInfo();
    const target = getUiTargetStyle(win);
    let text;
    if (!profileUseOn(win)) text = 'Generation impact: disabled';
    else if (influence === 0) text = 'Generation impact: profile logic enabled but influence = 0%';
    else if (info?.applied) {
      text =
        `Generation impact: applied • ${info.label || 'profile'}${info.style_label ? ` • ${info.style_label}` : ''}` +
        `${num(info.member_count) > 1 ? ` • cumulative folders: ${info.member_count}` : ''}` +
        ` • influence ${info.influence_pct ?? influence}%`;
    } else {
      text =
        `Generation impact: standby • ${target.family ? targetStyleLabel(target) : 'no target style'} • influence ` +
        `${influence}% • ${info?.reason || 'waiting for generation'}`;
    }
    el.textContent = text;
  } catch {
    /* any odd stored value: the line says so */
    el.textContent = 'Generation impact: unavailable';
  }
}

export function renderProfileControls(win) {
  const select = byId(win, 'tvMidiLeadProfileSelect');
  const cache = getLocalCache(win);
  if (select) {
    const options = [
      ['', 'None'],
      ...[...cache.profiles]
        .reverse()
        .filter((p) => p?.profile_id)
        .map((p) => [p.profile_id, `${profileTitle(p)} (${num(p.used_lead_tracks)}/${num(p.analyzed_files)})`]),
    ];
    fillSelect(win, select, options, getActiveProfileId(win) || cache.latest_profile_id || '');
  }
  const enable = byId(win, 'tvMidiLeadProfileEnable');
  if (enable) enable.checked = profileUseOn(win);
  const line = byId(win, 'tvMidiLeadProfileStatus');
  if (line) line.textContent = summarizeProfile(getActiveProfile(win));
  const influence = getInfluencePct(win);
  const slider = byId(win, 'tvMidiLeadProfileInfluence');
  if (slider) slider.value = String(influence);
  const value = byId(win, 'tvMidiLeadProfileInfluenceVal');
  if (value) value.textContent = `${influence}%`;
  renderMidiAppliedInfo(win);
}

/** The families offered: one per distinct panel label, valued by the label's canonical family. */
export function familyOptions() {
  const seen = new Map();
  for (const [code, label] of FAMILY_LABELS) {
    if (!seen.has(label)) seen.set(label, canonicalFamilyForUiLabel(label, code));
  }
  return [['', 'Choose style family'], ...[...seen].map(([label, code]) => [code, label])];
}

export function refreshTargetPresetOptions(win) {
  const famSel = byId(win, 'tvMidiTargetFamilySelect');
  const preSel = byId(win, 'tvMidiTargetPresetSelect');
  if (!preSel) return;
  const previous = preSel.value || readKey(win, KEYS.preset) || '*';
  const presets = presetListForFamily(famSel?.value ?? '');
  fillSelect(win, preSel, [['*', 'Any substyle'], ...presets.map((p) => [p, prettyCode(p)])], previous);
}

function bindingLine(win, target) {
  let text = `Target style: ${targetStyleLabel(target)}`;
  if (!target.family) return text;
  const binding = getBindingsCache(win).bindings[styleBindingKey(target.family, target.preset)];
  if (!binding?.profile_id) return `${text} • No binding yet`;
  const bound = getLocalProfileById(win, binding.profile_id);
  text += ` • Bound profile: ${bound?.label || bound?.source_folder || binding.profile_id}`;
  const members = Array.isArray(binding.member_profile_ids) ? binding.member_profile_ids.length : 0;
  return members > 1 ? `${text} • Cumulative folders: ${members}` : text;
}

export function renderTargetStyleControls(win) {
  const famSel = byId(win, 'tvMidiTargetFamilySelect');
  if (famSel) {
    const options = famSel.options.length > 0 ? null : familyOptions();
    const stored = canonicalizeFamilyForUi(readKey(win, KEYS.family) ?? '');
    if (options) fillSelect(win, famSel, options, stored);
    else famSel.value = [...famSel.options].some((o) => o.value === stored) ? stored : '';
  }
  const preSel = byId(win, 'tvMidiTargetPresetSelect');
  if (preSel) preSel.value = '';
  refreshTargetPresetOptions(win);
  const line = byId(win, 'tvMidiStyleBindingInfo');
  if (line) line.textContent = bindingLine(win, getUiTargetStyle(win));
  renderMidiAppliedInfo(win);
  renderLibraryStatus(win);
}
