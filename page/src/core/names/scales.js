// Window-level names owned by the scales area.
export default {
  function: `
    __scalesInit __tvApplyScalesLibrary __tvLoadScaleByRelPath __tvScalePracticeAfterScaleLoaded __tvScalePracticeExit
    __tvScalePracticeOnScaleLoadStart __tvScalePracticeOpenForRel
  `,
  state:
    '__SCALES_LIB_FILES __SCALES_LIB_FILES_BY_SAXKEY __tvScalePracticeDocWired __tvScalePracticeState __tvScalesResizeWired',
};
