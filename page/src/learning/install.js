// The learning area bound to its window-level names: the feedback store (also bound into the generator's learning
// port), the feedback window, and the style learning with its panel window.
import { bindAll, bindState } from '../core/surface.js';
import { onDomReady } from '../core/startup.js';
import { bindLearningStore, learningStyleKey } from '../generator/learning_port.js';
import {
  applyStoreToCfg, baseSeedFor, defaultSeeds, ensureSeeds, exportStoreFile, loadStore,
  recordRatings, saveStore,
} from './store.js';
import {
  POLL_MS, clearPendingFeedback, initFeedbackUi, openFeedback, pollFeedback, queueFeedback, showEffect,
} from './feedback_window.js';
import { getBindingsCache, getProfileForCfg } from './bindings.js';
import { getInfluencePct } from './settings.js';
import { inferStyleTagFromRelDir } from './library_tags.js';
import { getAnalysisState, setAnalysisState } from './analysis_state.js';
import { openStyleLearning } from './learn_window.js';
import { ensureMidiStyleUi, refreshPanel } from './panel.js';
import { getLocalCache, pullBackendCache } from './profile_cache.js';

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
  bindLearningStore({
    baseSeed: (styleKey) => baseSeedFor(win, styleKey),
    applyCfg: (cfg) => applyStoreToCfg(win, cfg),
  });
  onDomReady(win, () => {
    initFeedbackUi(win);
    win.setInterval(() => pollFeedback(win), POLL_MS);
  }, 'feedback window');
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
  bindState(win, '__tvMidiLeadAnalysisState', { get: () => getAnalysisState(win), set: (v) => setAnalysisState(win, v) });
  onDomReady(win, () => {
    ensureMidiStyleUi(win, null);
    pullBackendCache(win).then(() => refreshPanel(win));
  }, 'style-learning panel');
}

export function installLearning(win) {
  bindFeedback(win);
  bindStyleLearning(win);
}
