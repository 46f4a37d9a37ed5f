// Window-level names owned by the playback area.
export default {
  function: `
    __clampBpm __getSeekSecNow __isPlaybackActive __isPlaying __midiMixerApplyLive __parseTimeLabelToSec
    __qbArmPendingPlaybackNav __qbConsumePendingPlaybackNav __qbGetActiveViewerTrackIdx __qbResetMidiTransportToStart
    __qbResolveSeekDurationSec __syncTempoUI __tvBumpMidiPlayGen __tvDbgSeek __tvGetMidiPlayGen
    __tvGetPreferredSequenceFocusIdx __tvIsMidiPlayGenAlive __tvTrackMidiNode buildSeqItemsFromNotes
    buildVirtualMidiFromSequence fmtTime fmtTimeMs fmtTimeSmart getCurrentPlayheadSec getMidiSpeed midiSecondsToTicks midiTicksToSeconds seqSetFollowFromTime
    refreshPlayPauseUI setAppTempoBpm setSeekUI
  `,
  state: `
    __lastSeekSec __seqTempoDirty __tempoPending __tempoPendingTicks __tvDbgSeekEnabled __tvDbgSeekInit __tvLoopRestarting appTempoBpm
    seqFollowLastTime seqPrePulseLastIdx seqPrePulseLastStart
  `,
  wrap: 'previewTrack stopMidiPreview',
};
