// Window-level names owned by the boot area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: `
    __busyCount __busyHide __busyReset __busySet __busyShow __busyYieldPaint __tvBeforeClose restoreUserDataFromHost
    setupUserDataAutoSaveHost tvApplyBootRestoredState tvB64ToArrayBuffer tvB64ToArrayBufferSafe tvB64ToU8
    tvExportUserDataFile tvGetDefaultUserDataPath tvGetHost tvHasHostInvoke tvHasHostSaveStack tvHostInvoke
    tvHostPickOpenPath tvHostPickSavePath tvHostWriteBytes tvHostWriteText tvImportUserDataFile tvIsApp
    tvPersistUserDataNow tvSaveFile tvUserDataApplyPayload tvUserDataBuildPayload
  `,
  state: `
    __leadIsBlues0 __tvInitialRestorePromise __tvOpenPickerQueue __tvSavePickerQueue
    __tvUserDataBootstrapPersistScheduled __tvUserDataNeedsBootstrapPersist
    _leadIsBlues0 family
  `,
  pending: {
    function: 'tvOpenFiles tvPersistSettingsNow',
    state: '__HOST_INTERNALS__ __HOST__ isHost',
  },
};
