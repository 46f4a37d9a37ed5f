// Window-level names owned by the sequence area.
export default {
  function: `
    __findNextStartAfterIdx __hasSameStartAround __qbEraseSequenceImpl __shiftAfterTick __syncModeSwitchFromSelect
    __tvBeginSeqModeSwitch __tvBuildTimedDetailedForPlayback __tvCleanupSequenceViewport __tvDrawTileNow
    __tvIsPlayModeByUserRule __tvIsSeqModeSwitching __tvIsTimedSeqArray __tvRelayoutSequenceOverlay
    __tvScheduleSequenceOverlayRelayout __tvSetDockCollapsedForSeqMode __tvSyncDockWithSeqMode
    __tvUpdatePlayModeScrollbarVisibility applySequenceRenderFromTextarea autoZoomForSequence drawOneAt drawOneAtTo
    drawSequence drawSequenceSnapWindow exitSequenceMode findSeqIdxForTime getSeqChainMode msToTicks
    normalizeSeqStarts parseSequence rerenderAfterEdit seqRecalcStartSecDense setCanvasSize shiftFromIndex
    spawnKeyPulseAtOverlay spawnTickFlashAtOverlay ticksToMs updateSeqNoteLabelVisibility
  `,
  state: `
    __bgLayerDisplayBeforeSeq __qb_seqGifOverlayActive __qb_seqGifOverlayIdx __qb_sequenceMode __seqVirtual
    __seqVirtualRAF __seqVirtualScrollHandler __seqVirtualY0 __seqVirtualZ __tvPastillePulseStates __tvRelayoutRunning
    __tvSeqDeletedBaseIdxByTrack __tvSeqLastEdit __tvSeqModeSwitchingUntil __tvSeqModeToggleRaf __tvSeqRelayoutRaf
    __tvSeqRelayoutTimer __tvSequenceClearReturnTarget __tvSnapItemsRef __tvSnapWindowActive __tvViewerSizeSeen
    __viewerMode lastSeqBaseGap lastSeqPlaced lastSeqPlacedByIdx lastSeqRowStep lastSeqStartSecDense
    lastSeqStartTicksDense lastSeqTileH seqEmptyArmed sequenceMode
  `,
  wrap: 'hideSeqHighlight pulseKeysAtSeqIdx showSeqHighlightForIdx',
};
