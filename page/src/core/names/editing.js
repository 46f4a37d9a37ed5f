// Window-level names owned by the sequence editing area.
export default {
  function: `
    __clearAllMultiSelection __clearMultiSelection __clearSeqMultiBoxes __getSortedSelection __isOverlayFollowMode
    __pasteSelectionAfterIdx __redrawSeq __setOverlayCurrentIndex __setSelectionRange __setSelectionSingle
    showSeqMultiSelection
    __tvIsVezezoDoriContext __tvIsVezezoDoriPlaybackActive __tvIsVezezoDoriPlaybackPaused
    __tvQueueSyncVezezoDoriCarnettoSectionTitles __tvQueueSyncVezezoDoriDockNudge __tvSyncVezezoDoriCarnettoPanels
    __tvSyncVezezoDoriCarnettoSectionTitles __tvSyncVezezoDoriDockNudge __tvVezezoDoriShouldCaptureLiveInput
  `,
  state: `
    __pasteSelDebounce __qbKbLastIdx __qbUndo __seqDragSel __seqSelClip ctxIdx
    __tvVezezoDoriRecUiState __tvVezezoDoriRecWatchTimer
  `,
};
