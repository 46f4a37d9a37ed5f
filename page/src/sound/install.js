// Binds the sound area's window-level names in one place and installs its page-wide hooks.
//
// For the player: await __sfEnsure(ctx, master) before a run, then __sfScheduleNoteCh(ctx, master, t0, t1, note,
// velocity, channel, trackIdx, leadOpts) per note (t0/t1 exact seconds on ctx's clock) and __sfStopAll() on stop.
// Built-in engine: __createSaxVoice / __createFluteVoice / __createGuitarVoice / __createChordBedVoice per note.
// The engine reads window.__midiMixerState (live mixer), window.midiPreviewState.mix.sfIsPianoByTrack (piano
// softening) and window.__qbKillEchoTails(reason) when they exist (a wrap point: another area adds its tail cut with
// wrap()).
import { report } from '../core/report.js';
import { createHostQuietGate } from '../core/host_quiet.js';
import { transportPaused, transportPlaying } from '../core/transport.js';
import { noteNameToMidi } from './note_names.js';
import { createSaxKey, SAX_BASE_TRANSPOSE } from '../core/sax_key.js';
import { bindState, call, wrapPoint } from '../core/surface.js';
import { installMixerWindow } from './mixer_window.js';
import { giveSoundParts } from './parts.js';
import { createPreviewAudio, __qbVolUiToGain } from './preview_audio.js';
import { createNotePreview } from './note_preview.js';
import { createWorkletLibrary, createSoundFontSource, getSoundFontPath } from './sf_library.js';
import { createSoundFontEngine } from './sf_engine.js';
import { createSoundFontPreload, loadingText, logSoundFailure } from './sf_preload.js';
import { createSoundFontUi, installEngineHook } from './sf_ui.js';
import { installAudioCare } from './audio_care.js';
import { bindAudioIdle, createAudioIdle } from './audio_idle.js';
import { audioStates, bindAudioQuiet, resumeAudio } from './audio_quiet.js';
import { bindCollectNudge, createCollectNudge } from './collect_nudge.js';
import { __createSaxVoice } from './sax_voice.js';
import { __createFluteVoice } from './flute_voice.js';
import { __createGuitarVoice } from './guitar_voice.js';
import { __createChordBedVoice } from './chord_bed_voice.js';
import { __tvPickChordKind } from './chord_kind.js';
import { __makeChordShaperCurve, __makeGuitarShaperCurve, __makeSaxShaperCurve } from './shaper_curves.js';
import {
  __sfApplySaxBodyProfile,
  __sfEnsureSaxPitchConfig,
  __sfScheduleSaxBodyBloom,
  __sfScheduleSaxSustainMotion,
} from './sax_expression.js';
import { __sfMakeSaxBodyProfile } from './sax_body.js';
import { __sfBuildGenericSaxPitchShape, __sfBuildSaxTransitionDirectives } from './sax_transitions.js';
import { __sfPushTimeout } from './record_timers.js';
import { __sfEnsureAuxNoiseBuf, __sfEnsureSaxOutputFx } from './sax_output_chain.js';
import {
  __sfApplySaxGrowlFx,
  __sfApplySaxOutputBody,
  __sfScheduleSaxGrowlFx,
  __sfStabilizeSaxOutputFx,
  __sfTriggerSaxOutputBloom,
} from './sax_output_moves.js';
import { __sfMakeSaxOutputBodyProfile } from './sax_output_profile.js';

/** Echo tails ring out after a stop: the hook changes no gain (the buses keep their levels). */
function __qbKillEchoTails() {}

/** Whether something still needs the shared context to run: the player holds it (not paused), a note is held or
 * still timed, or a SoundFont is loading. */
function audioBusy({ win, ctx, audio, engine, preload }) {
  if ((win.midiPreviewState?.ctx === ctx && !transportPaused(win)) || audio.state._holding || audio.state.active) {
    return true;
  }
  if (preload.status.inFlight || engine.loading()) return true;
  return [engine.state, engine.preview].some((rec) => rec.ctx === ctx && rec.timeouts.length > 0);
}

export function installSound(win) {
  const ui = createSoundFontUi(win);
  const selectedKind = () => (ui.getSoundFontInstrument() === 'tenor' ? 'tenor' : 'alto');
  const saxKey = createSaxKey(win);
  let idle = null;
  const audio = createPreviewAudio(win, undefined, (ctx) => idle.watch(ctx));
  let shown = '';
  const startGate = createHostQuietGate(win);
  // The download's ranges wait for the host's calls as the rest of the sound's start-up does.
  const soundFont = createSoundFontSource(
    win,
    undefined,
    (done, total) => {
      const text = loadingText(done, total);
      if (text !== shown) ui.setStatus((shown = text));
    },
    () => startGate.wait(),
  );
  const engine = createSoundFontEngine({
    library: createWorkletLibrary(win),
    startGate,
    soundFont,
    clock: win,
    selectedKind,
    mixerState: () => win.__midiMixerState ?? null,
    pianoTracks: () => win.midiPreviewState?.mix?.sfIsPianoByTrack ?? null,
    killEchoTails: (reason) => call(win, '__qbKillEchoTails', reason),
  });
  const preload = createSoundFontPreload({
    engine,
    audio,
    ui,
    clock: win,
    log: (tag, err) => logSoundFailure(tag, err, win),
    resume: (ctx) => resumeAudio(win, ctx),
    startGate,
    win,
  });
  bindAudioQuiet(win, (ctx, on) => engine.quiet(ctx, on));
  idle = bindAudioIdle(
    win,
    createAudioIdle({
      clock: win,
      busy: (ctx) => audioBusy({ win, ctx, audio, engine, preload }),
      states: audioStates(win),
    }),
  );
  // After a run, once nothing plays and no note sounds on the player's or the preview's context.
  const sounding = (ctx) => Boolean(ctx) && audioBusy({ win, ctx, audio, engine, preload });
  bindCollectNudge(
    win,
    createCollectNudge({
      clock: win,
      quiet: () => !transportPlaying(win) && ![win.midiPreviewState?.ctx, audio.state.ctx].some(sounding),
    }),
  );
  const preview = createNotePreview({
    win,
    audio,
    engine,
    clock: win,
    engineKind: ui.getMidiEngine,
    selectedKind,
    setStatus: ui.setStatus,
  });
  giveSoundParts(win, { ui, audio, engine, preload, preview, selectedKind });

  Object.assign(win, {
    noteNameToMidi,
    __tvGetSaxKey: saxKey.get,
    __tvSetSaxKey: saxKey.set,
    ensureNotePreviewAudio: audio.ensure,
    notePreviewState: audio.state,
    __qbVolUiToGain,
    __qbGetVolUi: audio.getVolUi,
    __qbApplyNotePreviewMasterGainFromUi: audio.applyMasterGainFromUi,
    playNotePreviewByName: preview.playByName,
    startNotePreviewHoldByName: preview.startHoldByName,
    stopNotePreviewHold: preview.stopHold,
    getMidiEngine: ui.getMidiEngine,
    getSoundFontInstrument: ui.getSoundFontInstrument,
    getSoundFontPath,
    getSoundFontFetchUrl: soundFont.url,
    __sfState: engine.state,
    __sfPreviewState: engine.preview,
    __sfEnsure: engine.ensure,
    __sfPreviewEnsure: engine.previewEnsure,
    __sfScheduleNoteCh: engine.scheduleNoteCh,
    __sfScheduleNote: engine.scheduleNote,
    __sfPlayShort: async (midi, vel) => preview.playShort(midi, vel),
    __sfStopAll: engine.stopAll,
    __sfPreloadWithUI: preload.preloadWithUI,
    __sfSetStatus: ui.setStatus,
    __sfSetPlayEnabled: ui.setPlayEnabled,
    __sfClearPreviewTimeouts: engine.clearPreviewTimeouts,
    __sfResetPreviewControllers: engine.resetPreviewControllers,
    __createSaxVoice,
    __createFluteVoice,
    __createGuitarVoice,
    __createChordBedVoice,
    __tvPickChordKind,
    __makeSaxShaperCurve,
    __makeGuitarShaperCurve,
    __makeChordShaperCurve,
    __sfGetSelectedSaxKind: selectedKind,
    __sfMakeSaxBodyProfile,
    __sfBuildSaxTransitionDirectives,
    __sfBuildGenericSaxPitchShape,
    __sfPushTimeout,
    __sfApplySaxBodyProfile,
    __sfEnsureSaxPitchConfig,
    __sfScheduleSaxBodyBloom,
    __sfScheduleSaxSustainMotion,
    __sfEnsureSaxOutputFx,
    __sfEnsureAuxNoiseBuf,
    __sfMakeSaxOutputBodyProfile,
    __sfStabilizeSaxOutputFx,
    __sfApplySaxOutputBody,
    __sfTriggerSaxOutputBloom,
    __sfApplySaxGrowlFx,
    __sfScheduleSaxGrowlFx,
  });
  bindState(win, '__tvAudioIdleTimes', { get: idle.times, set: idle.setTimes });
  Object.defineProperty(win, '__sfLoadedOnce', { configurable: true, get: () => preload.status.loadedOnce });
  Object.defineProperty(win, '__sfPreloadInFlight', { configurable: true, get: () => preload.status.inFlight });
  wrapPoint(win, '__qbKillEchoTails', __qbKillEchoTails);
  try {
    saxKey.set(saxKey.get(), { noPersist: true });
  } catch (error) {
    report('saxophone key', error);
    win.__instrumentTransposeSemis = SAX_BASE_TRANSPOSE;
  }
  installEngineHook(win, ui, preload);
  installAudioCare(win);
  installMixerWindow(win);
  return { engine, audio, preload, preview };
}
