// Window-level names owned by the home area.
export default {
  function: `
    __TV_QS_BG_INFO_V1469 __tvLoadRecentUnified __tvRecentsCaptureAI __tvRecentsCaptureAny __tvRecentsCaptureImport
    __tvRecentsCaptureScale
  `,
  state: '__TV_QS_BG_ROTATOR_EMBEDDED_V1478__ __tvFavoritesV1 __tvMenuRecentsRobustV1',
};
