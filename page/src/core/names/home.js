// Window-level names owned by the home area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: `
    __tvLoadRecentUnified __tvRecentsCaptureAI __tvRecentsCaptureAny __tvRecentsCaptureImport __tvRecentsCaptureScale
  `,
  state: '__tvMenuRecentsRobustV1',
  pending: {
    state: '__TV_QS_BG_INFO_V1469',
  },
};
