// Window-level names owned by the generator area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  pending: {
    function: `
      __aiBuildGeneratedSongTitle __aiDifficultyFromBpm __aiGetDifficultyLock __aiNormalizeDifficulty
      __aiRenderDifficulty __aiStripPromptBpm __applyAutoMixerForCfg __applySaxBreathDynamics
      __buildMotifOffsetsFromTemplate __buildSongRoles __chooseLeadPatternTemplate __getLeadArcProfile __getSongPlan
      __grooveVariant __leadBarWindowForBar __leadOpeningBarActive __leadPatternPulseSet __leadPatternStyleId
      __leadTemplateWeight __mmApplySaxFirstMixRules __mmEnsureState __mmPresetForCfg __mmRoleFromName
      __moveScaleStepsFromPitch __nearestChordTonePitch __nearestScalePitch __patternMovePitch __pickSongTemplateIndex
      __retargetEarlySaxStartPitch __shapeOpeningLeadPitch __songTargetBars __startHookLeadPlan
      __tvApplyArrangementPostToNotesV1 __tvBuildDynamicTrackBlueprintV1
      __tvDeriveArrangementRoleMetaV1 __tvEnsureArrangementPlanForCfg __tvGetEffectiveTrackFlagsV1
      __tvMidiFragApplyFromBank __tvMidiFragStoreFromGenerated __tvPerfBuildLeadEventsV1 __tvPerfEncodePitchBend14
      __tvPickProgramForDetailedRoleV1 deriveMidiAccompHintsFromProfileV1
      setAiStatus tvOpenAiBacking
    `,
    state: `
      __lastAiLeadNotes __leadFam __leadIsBlues __leadIsChorus __leadPatternBank __leadPhrasePos __leadRegTarget
      __phraseOctLeapDone lastGeneratedAiMidi
    `,
  },
};
