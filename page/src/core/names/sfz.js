// Window-level names owned by the sfz area (the sampled voices): the ones it binds, and under `pending` the ones it
// is still to bind.
export default {
  function: `
    __tvSfzBuildPatch __tvSfzDbToGain __tvSfzLoadPatch __tvSfzParseFile __tvSfzParseOps __tvSfzPickFiles
    __tvSfzPickRegion __tvSfzRefreshPrograms __tvSfzSchedule __tvSfzShouldUse __tvSfzStripComments
    __tvSfzTryAutoProgram
  `,
  state: '__tvSfz',
};
