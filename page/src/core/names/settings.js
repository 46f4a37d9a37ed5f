// Window-level names owned by the settings area.
export default {
  function: `
    tvApplyAdvancedSettingsVisibility tvApplyAdvancedVoicesMenuVisibility tvApplyGenerateAiLearningVisibility
    tvGetShowAdvancedSettings tvGetShowAdvancedVoicesMenu tvGetShowGenerateAiLearning
  `,
};
