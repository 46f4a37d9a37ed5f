// Window-level names owned by the scales area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: '__tvApplyScalesLibrary',
  state: '__SCALES_LIB_FILES __SCALES_LIB_FILES_BY_SAXKEY',
  pending: {
    function: `
      __scalesInit __tvLoadScaleByRelPath __tvScalePracticeAfterScaleLoaded
      __tvScalePracticeExit __tvScalePracticeOnScaleLoadStart __tvScalePracticeOpenForRel
    `,
    state: '__tvScalePracticeState',
  },
};
