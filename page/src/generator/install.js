// The generator's window-level names: the dialog's opener, the automatic mix and its rules, the titles, the
// difficulty drawing, the last generated song and the lead's bar state; the dialog is completed and wired once the
// page is parsed.
import { bindAll, bindState } from '../core/surface.js';
import { onDomReady } from '../core/startup.js';
import { applyAutoMixerForCfg } from './apply_mix.js';
import { startColourCycle } from './dialog/color_cycle.js';
import { __aiRenderDifficulty, __aiStripPromptBpm } from './dialog/view.js';
import { openAiBacking, startDialog } from './dialog/wiring.js';
import { songTitle } from './generate.js';
import { __mmApplySaxFirstMixRules, __mmPresetForCfg, __mmRoleFromName } from './mix.js';
import { lastAiLeadNotes } from './last_lead.js';
import { barStateValue } from './lead/bar_state.js';

export function installGenerator(win) {
  bindAll(win, {
    tvOpenAiBacking: (origin) => openAiBacking(win, origin),
    __applyAutoMixerForCfg: (cfg) => applyAutoMixerForCfg(win, cfg),
    __mmRoleFromName,
    __mmApplySaxFirstMixRules,
    __mmPresetForCfg,
    __aiBuildGeneratedSongTitle: (cfg) => songTitle(win, cfg),
    __aiStripPromptBpm,
    __aiRenderDifficulty: (level, state) => __aiRenderDifficulty(win, level, state),
  });
  bindState(win, '__lastAiLeadNotes', { get: () => lastAiLeadNotes() });
  // The lead's bar state: the bar being composed, else the last bar of the last build (undefined before the first).
  bindState(win, '__leadFam', { get: () => barStateValue('fam') });
  bindState(win, '__leadIsChorus', { get: () => barStateValue('isChorus') });
  bindState(win, '__leadPhrasePos', { get: () => barStateValue('phrasePos') });
  bindState(win, '__leadIsBlues', { get: () => barStateValue('isBlues') });
  bindState(win, '__phraseOctLeapDone', { get: () => barStateValue('phraseOctLeapDone') });
  bindState(win, '__leadRegTarget', { get: () => barStateValue('regTarget') });
  onDomReady(win, () => startDialog(win), 'generator: dialog');
  onDomReady(win, () => startColourCycle(win), 'generator: colour cycle');
}
