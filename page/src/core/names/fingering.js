// Window-level names owned by the fingering area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: `
    __getBgDrawImage __redrawCurrentView __restoreDisplayBaseline __setDisplayBaselineFromCurrent __updateBgLayer
    __tvApplyCarnettoJsonObject __tvApplyInstrumentPresetPayload __tvGetCurrentCarnettoJson
    __tvGetCurrentInstrumentPresetPayload __tvHandleInstrumentImportFiles currentNoteKey draw loadSelectionFromNote
    normalizeNoteKey rebuildNormalizedMap
  `,
  state: '__displayBaseline __importedBgObjectURL __qb_noteTouchOverrides __tvFingering',
  pending: {
    state: 'noteMap',
  },
};
