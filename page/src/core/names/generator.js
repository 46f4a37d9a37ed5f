// Window-level names owned by the generator area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: `
    __aiBuildGeneratedSongTitle __aiRenderDifficulty __aiStripPromptBpm __applyAutoMixerForCfg __mmApplySaxFirstMixRules
    __mmPresetForCfg __mmRoleFromName tvOpenAiBacking
  `,
  state: '__lastAiLeadNotes lastGeneratedAiMidi',
  pending: {
    function: `
      __aiDifficultyFromBpm __aiGetDifficultyLock __aiNormalizeDifficulty __applySaxBreathDynamics
      __buildMotifOffsetsFromTemplate __buildSongRoles __chooseLeadPatternTemplate __getLeadArcProfile __getSongPlan
      __grooveVariant __leadBarWindowForBar __leadOpeningBarActive __leadPatternPulseSet __leadPatternStyleId
      __leadTemplateWeight __mmEnsureState __moveScaleStepsFromPitch __nearestChordTonePitch __nearestScalePitch
      __patternMovePitch __pickSongTemplateIndex __retargetEarlySaxStartPitch __shapeOpeningLeadPitch
      __songTargetBars __startHookLeadPlan
    `,
    state: `
      __leadFam __leadIsBlues __leadIsChorus __leadPatternBank __leadPhrasePos __leadRegTarget __phraseOctLeapDone
    `,
  },
};
