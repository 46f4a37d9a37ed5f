// Window-level names owned by the views area.
export default {
  function: `
    __forceLearnMode __tvCleanImportMidiMenuAfterErase __tvIsShown
    __tvUpdateCarnettoClearBtnVisibility __tvUpdateTopHomeBtn __tvUpdateTopScalesBtn showCarnettoFromHome
    showNewGridFromHome stopAllPlayback
  `,
  state: `
    __tvAiForceNextAutoIdea __tvCurrentMidiSource __tvGoHomeOpenAiBacking __tvLastLoadedScaleName
    __tvLastLoadedScalePath
  `,
  wrap: '__tvSetMidiSource showViewerHome showViewerScales updateViewerHeader',
};
