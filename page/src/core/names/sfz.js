// Window-level names owned by the sfz area (the sampled voices).
export default {
  function: `
    __tvSfzBuildPatch __tvSfzDbToGain __tvSfzLoadPatch __tvSfzParseFile __tvSfzParseOps __tvSfzPickFiles
    __tvSfzPickRegion __tvSfzRefreshPrograms __tvSfzSchedule __tvSfzShouldUse __tvSfzStripComments
    __tvSfzTryAutoProgram
  `,
  state: '__tvSfz',
};
