// Window-level names owned by the midifile area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: `
    __b64ToArrayBuffer __qbPickPreferredMidiTrackForPlayer __tvAfterMidiParseSelection
    __tvApplySavedMidiMixerViewerTrack __tvApplySavedMidiTrackSelectionForContext __tvBuildMidiPieceShiftKey
    __tvBuildPlaybackSafeTrackNotes __tvBuildViewerSafeTrackNotes __tvGetAutoSplitMonoImport
    __tvGetMidiTrackDefaultName __tvGetMidiTrackDisplayName __tvGetVisibleMidiTrackIndexes __tvIsGeneratedMidiContext
    __tvIsMidiTrackRemoved __tvMaybeApplyMonoSplit __tvMidiTrackHasPlayableNotes __tvNormalizeMidiMixerState
    __tvOpenIoModal __tvParseMidiForSource __tvPrepareForMidiPieceChange __tvRememberCurrentMidiMixerState
    __tvRememberCurrentMidiOctShift __tvRememberCurrentMidiTrackSelection __tvReparseCurrentImportedMidi
    __tvResetMidiNavigationToStart __tvResolveNextVisibleMidiTrackIndex __tvRestoreMidiMixerStateForContext
    __tvRestoreMidiOctShiftForContext __tvSetAutoSplitMonoImport __tvSplitOneMelodicTrackNotes applyRangePolicy
    buildSequenceFromTrack clamp closeHomeMidiImportModal computeDurationTicksFromNotes detailedToTrackNotes
    exportCurrentTrackToMidi exportPartitionPDF getMidiOptions getSelectedTrackName getSongName loadMidiFromInput
    midiNoteToName openHomeMidiImportModal parseMidi populateMidiTracks readU16BE readU32BE readVarLen stripMidiExt
    tvRunMidiExport updateHomeMidiImportUI
  `,
  state: `
    __midiMixerState __tvAutoSplitMonoImport __tvFilePickPending __tvHomeMidiImportState __tvLastPdfExport
    __tvMidiImportInProgress __tvMidiMixerPieceCache __tvMidiMixerRestoredFromStorage __tvMidiPieceShiftCache
    __tvMidiTrackPieceCache __tvPendingPlaybackNav __tvViewerTrackPitch currentMidiFileName loadedMidiName midiOriginalBuf seqFollowActiveIdx seqFollowPtr seqSelectedIndex userSeeking
  `,
  pending: {
    state: '__preparePdfRenderCache',
  },
};
