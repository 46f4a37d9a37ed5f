// Window-level names owned by the live area.
export default {
  function: `
    __tvFinalizeVezezoDoriLiveForPlayback __tvFinishVezezoDoriLiveNote __tvMidiHandleEvent
    __tvPieceGradeForceClearContext appendLiveMidiNoteToVezezoDori applyMidiNoteToFingering classifyAndScore
    resetScoreState
  `,
  state: `
    __tvCurrentImportedStableHash __tvCurrentRecentTrackIdx __tvLastCapturedMidiHash __tvLive __tvLiveFocusScroll
    __tvPieceGrade __tvVezezoDoriLiveCaptureState __tvVezezoDoriLiveFocusIdx seqAnchorStartTicks
  `,
};
