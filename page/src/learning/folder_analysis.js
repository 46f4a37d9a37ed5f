// One folder's analysis from the panel: the backend learns the folder's profile, the page keeps it, binds it to the
// target style (merging it with the target's earlier folders) and reports the result.
import { byId } from '../core/dom.js';
import { hostInvoke } from '../boot/host.js';
import { getUiTargetStyle } from './settings.js';
import { targetStyleLabel } from './targets.js';
import { upsertLocalProfile } from './profile_cache.js';
import { bindProfileToStyleCumulative } from './bindings.js';
import { getAnalysisState, setAnalysisState } from './analysis_state.js';
import { renderMidiAppliedInfo, renderProfileControls, renderTargetStyleControls } from './panel_render.js';
import { renderManualValidation } from './manual_validation.js';

export function setMidiStyleStatus(win, text, isError = false) {
  const el = byId(win, 'tvMidiStyleStatus');
  if (!el) return;
  el.textContent = String(text ?? '');
  el.style.color = isError ? '#ffb4b4' : '#d7d7d7';
}

/** The text of a failure: an Error's message, or the host's error text. */
export const errorText = (error) => (error instanceof Error ? error.message : String(error));

const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

export function analysisStatusText(answer, bound, target) {
  const p = answer.profile ?? {};
  const analyzed = num(answer.analyzed_files ?? p.analyzed_files);
  const files = num(answer.midi_files ?? p.midi_files);
  let text = `Analyzed ${analyzed}/${files} MIDI`;
  if (files > analyzed) text += ` (skipped ${files - analyzed})`;
  text +=
    ` • Lead tracks ${num(p.used_lead_tracks)} • ${Math.round(100 * num(p.strong_beat_triad_ratio))}% anchor • ` +
    `${Math.round(100 * num(p.long_ratio))}% long notes`;
  if (num(answer.needs_manual_validation_count) > 0) {
    text += ` • ${answer.needs_manual_validation_count} manual checks suggested`;
  }
  if (bound) text += ` • Bound to ${targetStyleLabel(target)}`;
  if (bound && bound.member_count > 1) text += ` • cumulative: ${bound.member_count} folders`;
  return text;
}

function appendGeneratorStatus(win, answer, bound) {
  const status = byId(win, 'aiMidiStatus');
  if (!status) return;
  const block = win.document.createElement('div');
  block.className = 'aiMidiStatusProfile';
  const label = win.document.createElement('b');
  label.textContent = bound?.profile?.label || answer.profile?.label || 'profile';
  const more = bound && bound.member_count > 1 ? ` • cumulative ${bound.member_count} folders` : '';
  block.append('MIDI style profile: ', label, ` loaded${more}.`);
  status.append(block);
}

/**
 * Analyses one folder; answers the analysis. `manual` marks a second pass (with track overrides, or a batch's later
 * folders); `targetOverride` binds to that target instead of the panel's.
 */
export async function runMidiFolderAnalysis(win, folderPath, overrides, manual, targetOverride) {
  setMidiStyleStatus(win, manual ? 'Reanalyzing…' : 'Analyzing MIDI folder…');
  const answer = await hostInvoke(win, 'tv_analyze_midi_folder', { folderPath, overrides: overrides ?? null });
  if (!answer || typeof answer !== 'object' || !answer.profile) throw new Error('Invalid analysis response');
  setAnalysisState(win, { folder_path: folderPath, last_response: answer, overrides: overrides ?? {} });
  upsertLocalProfile(win, answer.profile);
  const target = targetOverride?.family ? targetOverride : getUiTargetStyle(win);
  const bound = target.family ? bindProfileToStyleCumulative(win, answer.profile, target.family, target.preset) : null;
  renderProfileControls(win);
  renderTargetStyleControls(win);
  renderMidiAppliedInfo(win);
  renderManualValidation(
    win,
    answer,
    (ov) => {
      const last = getAnalysisState(win);
      return last?.folder_path ? runMidiFolderAnalysis(win, last.folder_path, ov, true) : null;
    },
    (error) => setMidiStyleStatus(win, `Manual reanalysis failed: ${errorText(error)}`),
  );
  setMidiStyleStatus(win, analysisStatusText(answer, bound, target));
  appendGeneratorStatus(win, answer, bound);
  return answer;
}
