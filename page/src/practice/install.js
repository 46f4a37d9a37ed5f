// The practice tools bound to their window-level names: the A-B loop and its controls, the metronome, the zoom
// policy, the timing cues and the progress effect, the key pulses, the count-down before auto-play and the compact
// player bar.
import { pollWhileAwake } from '../core/awake.js';
import { bindAll, wrap } from '../core/surface.js';
import { setZoomPolicy } from '../core/zoom.js';
import { attempt, report } from '../core/report.js';
import { byId } from '../core/dom.js';
import { onDomReady, onWindowLoad } from '../core/startup.js';
import {
  disableLoopAndClearSelection,
  disableLoopAndRefresh,
  enableLoopWholeScale,
  getBoundsSec,
  loopJumpToStartIfNeeded,
  newLoopState,
  setEndPoint,
  setLoopFromSelection,
  setStartPoint,
  toggleLoop,
} from './loop.js';
import { updateLoopUI } from './loop_ui.js';
import { mountBanner } from './loop_banner.js';
import { bindLoopPopover } from './loop_popover.js';
import { installPracticeStyle } from './style.js';
import { arrangePlayerBar } from './bar_arrangement.js';
import { bindMetronomeWindow, createMetronome } from './metronome.js';
import { installMetronomeLink } from './metronome_link.js';
import { createZoomPolicy } from './zoom_policy.js';
import { CUE_CSS, cuesAfterHighlight, hideSeqPrehitCue, updateSeqPrehitCue } from './timing_cues.js';
import { colorAfterHighlight, installProgressEffect, recolorLaserParticles } from './progress_effect.js';
import { addStyle } from './style.js';
import { createPulses } from './key_pulse.js';
import { KEY_PULSE_CSS, LITE_PULSE_CSS } from './pulse_style.js';
import { setInstrumentGifSource } from '../fingering/gif_source.js';
import { createAutoPlay } from './countdown.js';
import { countdownOverlay } from './countdown_overlay.js';
import { COMPACT_CSS, watchCompactModes, withholdPictureInLearnPlay } from './compact_player.js';
import { updateBgLayer } from '../fingering/bg_layer.js';
import { giveCueSteps, giveLoopSteps, setCountdownRestart, setPlayModeEffects } from '../core/practice_steps.js';

/** The A-B loop: its record, its window-level names and its controls. */
export function installLoop(win) {
  Object.assign(win, { loopState: newLoopState(), __loopJustJumpPerf: 0, __loopJustJumpSec: 0 });
  giveLoopSteps(win, {
    boundsSec: (dur) => getBoundsSec(win, dur),
    jumpToStartIfNeeded: (cur, dur) => loopJumpToStartIfNeeded(win, cur, dur),
    updateUI: () => updateLoopUI(win),
  });
  bindAll(win, {
    loopJumpToStartIfNeeded: (cur, dur) => loopJumpToStartIfNeeded(win, cur, dur),
    __loopGetBoundsSec: (dur) => getBoundsSec(win, dur),
    updateLoopUI: () => updateLoopUI(win),
    __disableLoopAndClearSelection: () => disableLoopAndClearSelection(win),
    __tvDisableLoopAndClearSelection: () => disableLoopAndRefresh(win),
    __tvEnableLoopWholeScale: () => enableLoopWholeScale(win),
    __tvSetLoopFromSelection: (indices) => setLoopFromSelection(win, indices),
  });
  mountBanner(win);
  onDomReady(
    win,
    () => {
      arrangePlayerBar(win);
      byId(win, 'loopSetStartBtn')?.addEventListener('click', () => setStartPoint(win));
      byId(win, 'loopSetEndBtn')?.addEventListener('click', () => setEndPoint(win));
      byId(win, 'loopToggleBtn')?.addEventListener('click', () => toggleLoop(win));
      bindLoopPopover(win);
      updateLoopUI(win);
    },
    'loop controls',
  );
}

function installMetronome(win) {
  win.__tvMidiStopping = false;
  const metro = createMetronome(win);
  const toggle = installMetronomeLink(win, metro);
  onDomReady(win, () => bindMetronomeWindow(win, metro, toggle), 'metronome window');
  return metro;
}

function installZoomPolicy(win) {
  const zoom = createZoomPolicy(win);
  setZoomPolicy(win, zoom);
  bindAll(win, {
    getEffectiveZoom: zoom.getEffectiveZoom,
    applyZoom: zoom.applyZoom,
    __updateZoomPolicy: () => zoom.update(),
    __updateZoomPolicySoon: zoom.updateSoon,
  });
  byId(win, 'zoom')?.addEventListener('input', zoom.applyZoom);
  zoom.applyZoom();
  return zoom;
}

function installCues(win) {
  addStyle(win.document, 'tvTimingCuesStyle', CUE_CSS);
  giveCueSteps(win, {
    updatePrehit: (cur) => updateSeqPrehitCue(win, cur),
    hidePrehit: () => hideSeqPrehitCue(win),
    recolorLaser: () => recolorLaserParticles(win),
  });
  bindAll(win, {
    __tvUpdateSeqPrehitCue: (cur) => updateSeqPrehitCue(win, cur),
    hideSeqPrehitCue: () => hideSeqPrehitCue(win),
    __tvRecolorLaserParticles: () => recolorLaserParticles(win),
  });
  wrap(
    win,
    'showSeqHighlightForIdx',
    (next, idx) => {
      const out = next(idx);
      attempt('note colour', () => colorAfterHighlight(win, idx));
      attempt('timing cues', () => cuesAfterHighlight(win, idx));
      return out;
    },
    'cues',
  );
  wrap(
    win,
    'hideSeqHighlight',
    (next, ...args) => {
      const out = next(...args);
      attempt('timing cues', () => hideSeqPrehitCue(win));
      return out;
    },
    'cues',
  );
  onDomReady(
    win,
    () => {
      installProgressEffect(win);
      hideSeqPrehitCue(win);
    },
    'timing cues',
  );
}

const PICTURE_REFRESH_MS = 800;

function installPulses(win) {
  addStyle(win.document, 'tvFollowLitePulseStyle', LITE_PULSE_CSS);
  addStyle(win.document, 'tvSeqDomPastillePulseStyle', KEY_PULSE_CSS);
  const pulses = createPulses(win);
  bindAll(win, {
    __tvTriggerFollowLitePulse: (idx, ms, note) => attempt('lite pulse', () => pulses.lite(idx, ms, note)),
    __tvTriggerSeqDomPastillePulse: (idx, ms, note) => attempt('key pulse', () => pulses.keyPulse(idx, ms, note)),
    __tvClearSnapTransientFx: () => attempt('pulse clear', pulses.clearSnapFx),
    __qb_setInstrumentGifSource: (url) => setInstrumentGifSource(win, url),
  });
  setPlayModeEffects(win, { clear: () => attempt('pulse clear', pulses.clearSnapFx) });
  if (win.__qb_instrumentGifUrl === undefined) win.__qb_instrumentGifUrl = null;
  wrap(
    win,
    'pulseKeysAtSeqIdx',
    (next, idx, ms, note) => {
      try {
        return pulses.choose(next, idx, ms, note);
      } catch (error) {
        report('pulse choice', error);
        return next(idx, ms, note);
      }
    },
    'pulses',
  );
  pollWhileAwake(win, () => attempt('picture refresh', () => updateBgLayer(win)), PICTURE_REFRESH_MS);
}

function installAutoPlay(win) {
  addStyle(win.document, 'tvCompactPlayerStyle', COMPACT_CSS);
  const auto = createAutoPlay(win);
  bindAll(win, { __tvRestartValidatedTrackWithCountdown: (opts) => auto.restart(opts) });
  setCountdownRestart(win, { restart: (opts) => auto.restart(opts) });
  withholdPictureInLearnPlay(win);
  onDomReady(
    win,
    () => {
      countdownOverlay(win);
      win.addEventListener('click', auto.guard, true);
      byId(win, 'midiValidateBtn')?.addEventListener('click', auto.onValidate);
      watchCompactModes(win);
      win.setTimeout(() => arrangePlayerBar(win), 0);
    },
    'count-down and compact player',
  );
  onWindowLoad(
    win,
    () => {
      for (const ms of [0, 120, 500]) win.setTimeout(() => attempt('player bar', () => arrangePlayerBar(win)), ms);
    },
    'player bar arrangement',
  );
}

export function installPractice(win) {
  installPracticeStyle(win.document);
  installLoop(win);
  installMetronome(win);
  installZoomPolicy(win);
  installCues(win);
  installPulses(win);
  installAutoPlay(win);
}
