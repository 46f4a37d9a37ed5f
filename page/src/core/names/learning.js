// Window-level names owned by the learning area (the generator's feedback learning and the MIDI style learning).
export default {
  function: `
    __tvAiFbShowEffect __tvAiLearnDefaultSeeds __tvAiLearnEnsureSeeds __tvAiLearnStyleKey
    tvAiLearn_applyCfg tvAiLearn_clearPendingFeedback tvAiLearn_exportFile tvAiLearn_initUI tvAiLearn_load
    tvAiLearn_openFeedback tvAiLearn_queueFeedback tvAiLearn_record tvAiLearn_save tvAiLearn_writeFileIfPossible
    getBindingsCache getLeadProfileInfluence01 getLocalCache getProfileForCfg tvInferStyleTagFromRelDir
    tvOpenStyleLearning deriveMidiAccompHintsFromProfileV1 __tvDeriveArrangementRoleMetaV1 __tvEnsureArrangementPlanForCfg
    __tvApplyArrangementPostToNotesV1 __tvGetEffectiveTrackFlagsV1 __tvBuildDynamicTrackBlueprintV1
    __tvPickProgramForDetailedRoleV1 __tvMidiFragStoreFromGenerated __tvMidiFragApplyFromBank __tvPerfBuildLeadEventsV1
    __tvPerfEncodePitchBend14
  `,
  state: '__tvMidiLeadAnalysisState __tvMidiLastAppliedInfo',
};
