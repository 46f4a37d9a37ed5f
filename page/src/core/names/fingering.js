// Window-level names owned by the fingering area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: `
    __getBgDrawImage __redrawCurrentView __restoreDisplayBaseline __setDisplayBaselineFromCurrent __updateBgLayer
    currentNoteKey draw loadSelectionFromNote normalizeNoteKey rebuildNormalizedMap setStatus
  `,
  state: '__displayBaseline __tvFingering',
  pending: {
    function: `
      __tvApplyCarnettoJsonObject __tvApplyInstrumentPresetPayload __tvGetCurrentCarnettoJson
      __tvGetCurrentInstrumentPresetPayload __tvHandleInstrumentImportFiles
    `,
    state: 'noteMap',
  },
};
