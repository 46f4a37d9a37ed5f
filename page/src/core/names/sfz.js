// Window-level names owned by the sfz area (the sampled voices): the ones it binds, and under `pending` the ones it
// is still to bind.
export default {
  function: `
    __tvSfzBuildPatch __tvSfzDbToGain __tvSfzParseFile __tvSfzParseOps __tvSfzPickRegion __tvSfzStripComments
  `,
  pending: {
    function: `
      __tvSfzLoadPatch __tvSfzPickFiles __tvSfzRefreshPrograms __tvSfzSchedule __tvSfzShouldUse __tvSfzTryAutoProgram
    `,
    state: '__tvSfz',
  },
};
