// Window-level names owned by the generator area.
export default {
  function: `
    __aiBuildGeneratedSongTitle __aiRenderDifficulty __aiStripPromptBpm __applyAutoMixerForCfg __mmApplySaxFirstMixRules
    __mmPresetForCfg __mmRoleFromName tvOpenAiBacking
  `,
  state: `
    __lastAiLeadNotes __leadFam __leadIsBlues __leadIsChorus __leadPhrasePos __leadRegTarget __phraseOctLeapDone
    lastGeneratedAiMidi
  `,
};
