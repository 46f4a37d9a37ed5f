// The learning area bound to its window-level names: the feedback store (also bound into the generator's learning
// port), the feedback window, and the style learning with its panel window.
import { pollWhileAwake } from '../core/awake.js';
import { bindAll, bindState } from '../core/surface.js';
import { onDomReady } from '../core/startup.js';
import { bindLearningStore, learningStyleKey } from '../generator/learning_port.js';
import {
  advanceBaseSeeds,
  applyStoreToCfg,
  baseSeedFor,
  defaultSeeds,
  ensureSeeds,
  exportStoreFile,
  loadStore,
  recordRatings,
  saveStore,
} from './store.js';
import {
  POLL_MS,
  clearPendingFeedback,
  initFeedbackUi,
  openFeedback,
  pollFeedback,
  queueFeedback,
  showEffect,
} from './feedback_window.js';
import { getBindingsCache, getProfileForCfg } from './bindings.js';
import { getInfluencePct } from './settings.js';
import { inferStyleTagFromRelDir } from './library_tags.js';
import { getAnalysisState, setAnalysisState } from './analysis_state.js';
import { openStyleLearning } from './learn_window.js';
import { ensureMidiStyleUi, refreshPanel } from './panel.js';
import { getLocalCache, pullBackendCache } from './profile_cache.js';
import { lastAppliedInfo } from './applied_info.js';
import { deriveAccompHints, applyArrangementPost } from './apply/accomp.js';
import { deriveArrangementRoleMeta } from './apply/arrangement_meta.js';
import { buildTrackBlueprint, effectiveTrackFlags, pickProgramForDetailedRole } from './apply/blueprint.js';
import { applyFromBank, storeFromGenerated } from './apply/frag_bank.js';
import { buildLeadPerfEvents, encodePitchBend14 } from './apply/perf_layer.js';
import { ensureArrangementPlan, installGenerationHooks } from './generation_hooks.js';

/** The learning store of `win` as the generator's learning port asks for it. */
export function learningStorePort(win) {
  return {
    baseSeed: (styleKey) => baseSeedFor(win, styleKey),
    applyCfg: (cfg) => applyStoreToCfg(win, cfg),
    advanceBase: (styleKey) => advanceBaseSeeds(win, styleKey),
    queueFeedback: (cfg) => queueFeedback(win, cfg),
  };
}

function bindFeedback(win) {
  bindAll(win, {
    tvAiLearn_load: () => loadStore(win),
    tvAiLearn_save: (store) => saveStore(win, store),
    __tvAiLearnDefaultSeeds: () => defaultSeeds(),
    __tvAiLearnEnsureSeeds: (bucket) => ensureSeeds(bucket),
    __tvAiLearnStyleKey: (cfg) => learningStyleKey(cfg),
    tvAiLearn_applyCfg: (cfg) => applyStoreToCfg(win, cfg),
    tvAiLearn_record: (cfg, choices) => recordRatings(win, cfg, choices),
    tvAiLearn_exportFile: () => exportStoreFile(win),
    tvAiLearn_writeFileIfPossible: async () => false,
    tvAiLearn_initUI: () => initFeedbackUi(win),
    tvAiLearn_openFeedback: (cfg) => openFeedback(win, cfg),
    tvAiLearn_queueFeedback: (cfg) => queueFeedback(win, cfg),
    tvAiLearn_clearPendingFeedback: () => clearPendingFeedback(win),
    __tvAiFbShowEffect: (aspect, value) => showEffect(win, aspect, value),
  });
  bindLearningStore(learningStorePort(win));
  onDomReady(
    win,
    () => {
      initFeedbackUi(win);
      pollWhileAwake(win, () => pollFeedback(win), POLL_MS);
    },
    'feedback window',
  );
}

function bindStyleLearning(win) {
  bindAll(win, {
    getProfileForCfg: (cfg) => getProfileForCfg(win, cfg),
    getLeadProfileInfluence01: () => getInfluencePct(win) / 100,
    getBindingsCache: () => getBindingsCache(win),
    getLocalCache: () => getLocalCache(win),
    tvInferStyleTagFromRelDir: (relDir) => inferStyleTagFromRelDir(relDir),
    tvOpenStyleLearning: () => openStyleLearning(win),
  });
  bindState(win, '__tvMidiLeadAnalysisState', {
    get: () => getAnalysisState(win),
    set: (v) => setAnalysisState(win, v),
  });
  onDomReady(
    win,
    () => {
      ensureMidiStyleUi(win, null);
      installGenerationHooks(win);
      pullBackendCache(win).then(() => refreshPanel(win));
    },
    'style-learning panel',
  );
}

function bindGenerationLearning(win) {
  const now = () => Math.floor(Date.now() / 1000);
  const bankCtx = (cfg) => ({ influence: getInfluencePct(win) / 100, profile: getProfileForCfg(win, cfg), now: now() });
  bindAll(win, {
    deriveMidiAccompHintsFromProfileV1: (profile, role) => deriveAccompHints(profile, role),
    __tvDeriveArrangementRoleMetaV1: (profile, role) => deriveArrangementRoleMeta(profile, role),
    __tvEnsureArrangementPlanForCfg: (cfg) => ensureArrangementPlan(win, cfg),
    __tvApplyArrangementPostToNotesV1: (role, cfg, notes) =>
      applyArrangementPost(role, ensureArrangementPlan(win, cfg), notes),
    __tvGetEffectiveTrackFlagsV1: (cfg) => effectiveTrackFlags(cfg),
    __tvBuildDynamicTrackBlueprintV1: (cfg, plan, fallbacks) =>
      buildTrackBlueprint(cfg, plan, fallbacks, getProfileForCfg(win, cfg)),
    __tvPickProgramForDetailedRoleV1: (cfg, role, fallback) =>
      pickProgramForDetailedRole(cfg, role, fallback, getProfileForCfg(win, cfg)),
    __tvMidiFragStoreFromGenerated: (role, cfg, notes, ppq) =>
      storeFromGenerated(win, role, cfg, notes, ppq, bankCtx(cfg)),
    __tvMidiFragApplyFromBank: (role, cfg, notes, ppq) => applyFromBank(win, role, cfg, notes, ppq, bankCtx(cfg)),
    __tvPerfBuildLeadEventsV1: (lead, ppq, perf, rng, influence) =>
      buildLeadPerfEvents(lead, ppq, perf, rng, influence),
    __tvPerfEncodePitchBend14: (bend) => encodePitchBend14(bend),
  });
  bindState(win, '__tvMidiLastAppliedInfo', { get: () => lastAppliedInfo() });
}

export function installLearning(win) {
  bindGenerationLearning(win);
  bindFeedback(win);
  bindStyleLearning(win);
}
