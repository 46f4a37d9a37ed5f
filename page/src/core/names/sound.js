// Window-level names owned by the sound area; under `outside`, the worklet synthesizer library of a script in the
// page's head (`JSSynth`) and older WebKit's name of the audio context.
export default {
  function: `
    __createChordBedVoice __createFluteVoice __createGuitarVoice __createSaxVoice __makeChordShaperCurve
    __makeGuitarShaperCurve __makeSaxShaperCurve __midiMixerRefresh __midiMixerShow
    __qbApplyNotePreviewMasterGainFromUi __qbGetVolUi __qbVolUiToGain __sfApplySaxBodyProfile
    __sfApplySaxGrowlFx __sfApplySaxOutputBody __sfBuildGenericSaxPitchShape __sfBuildSaxTransitionDirectives
    __sfClearPreviewTimeouts __sfEnsure __sfEnsureAuxNoiseBuf __sfEnsureSaxOutputFx __sfEnsureSaxPitchConfig
    __sfGetSelectedSaxKind __sfMakeSaxBodyProfile __sfMakeSaxOutputBodyProfile __sfPlayShort __sfPreloadWithUI
    __sfPreviewEnsure __sfPushTimeout __sfResetPreviewControllers __sfScheduleNote __sfScheduleNoteCh
    __sfScheduleSaxBodyBloom __sfScheduleSaxGrowlFx __sfScheduleSaxSustainMotion __sfSetPlayEnabled __sfSetStatus
    __sfStabilizeSaxOutputFx __sfStopAll __sfTriggerSaxOutputBloom __tvGetSaxKey __tvPickChordKind __tvSetSaxKey
    ensureNotePreviewAudio getMidiEngine getSoundFontFetchUrl getSoundFontInstrument getSoundFontPath noteNameToMidi
    playNotePreviewByName startNotePreviewHoldByName stopNotePreviewHold
  `,
  wrap: '__qbKillEchoTails',
  state: `
    __instrumentTransposeSemis __sfLoadedOnce __sfPreloadInFlight __sfPreviewState __sfState __tvAudioIdleTimes
    notePreviewState
  `,
  outside: {
    state: 'JSSynth webkitAudioContext',
  },
};
