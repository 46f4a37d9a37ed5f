// Window-level names owned by the fingering area.
export default {
  function: `
    __getBgDrawImage __redrawCurrentView __restoreDisplayBaseline __setDisplayBaselineFromCurrent __updateBgLayer
    __tvApplyCarnettoJsonObject __tvApplyInstrumentPresetPayload __tvGetCurrentCarnettoJson
    __tvGetCurrentInstrumentPresetPayload __tvHandleInstrumentImportFiles currentNoteKey draw loadSelectionFromNote
    normalizeNoteKey rebuildNormalizedMap
  `,
  state: '__displayBaseline __importedBgObjectURL __qb_noteTouchOverrides __tvFingering noteMap',
};
