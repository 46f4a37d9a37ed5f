// Window-level names owned by the practice area (A-B loop, metronome, count-down, zoom policy, key pulses, timing
// cues).
export default {
  function: `
    __disableLoopAndClearSelection __loopGetBoundsSec __tvDisableLoopAndClearSelection __tvEnableLoopWholeScale
    __qb_setInstrumentGifSource __tvClearSnapTransientFx __tvTriggerFollowLitePulse __tvTriggerSeqDomPastillePulse
    __tvRecolorLaserParticles __tvRestartValidatedTrackWithCountdown __tvSetLoopFromSelection __tvUpdateSeqPrehitCue __updateZoomPolicy
    __updateZoomPolicySoon applyZoom getEffectiveZoom hideSeqPrehitCue loopJumpToStartIfNeeded updateLoopUI
  `,
  state: '__loopJustJumpPerf __loopJustJumpSec __qb_instrumentGifUrl __tvMidiStopping loopState',
};
