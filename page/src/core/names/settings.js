// Window-level names owned by the settings area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: `
    tvApplyAdvancedSettingsVisibility tvApplyAdvancedVoicesMenuVisibility tvApplyGenerateAiLearningVisibility
    tvGetShowAdvancedSettings tvGetShowAdvancedVoicesMenu tvGetShowGenerateAiLearning
  `,
};
