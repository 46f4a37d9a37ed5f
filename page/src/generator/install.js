// The generator's window-level names: the dialog's opener, the automatic mix and its rules, the titles, the
// difficulty drawing and the last generated song; the dialog is completed and wired once the page is parsed.
import { bindAll, bindState } from '../core/surface.js';
import { onDomReady } from '../core/startup.js';
import { applyAutoMixerForCfg } from './apply_mix.js';
import { startColourCycle } from './dialog/color_cycle.js';
import { __aiRenderDifficulty, __aiStripPromptBpm } from './dialog/view.js';
import { openAiBacking, startDialog } from './dialog/wiring.js';
import { songTitle } from './generate.js';
import { __mmApplySaxFirstMixRules, __mmPresetForCfg, __mmRoleFromName } from './mix.js';
import { lastAiLeadNotes } from './last_lead.js';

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
  onDomReady(win, () => startDialog(win), 'generator: dialog');
  onDomReady(win, () => startColourCycle(win), 'generator: colour cycle');
}
