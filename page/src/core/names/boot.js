// Window-level names owned by the boot area; under `outside`, the desktop host's own, defined before the page's
// first script (the bridge reads them to find the host).
export default {
  function: `
    __busyCount __busyHide __busyReset __busySet __busyShow __busyYieldPaint __tvBeforeClose restoreUserDataFromHost
    setupUserDataAutoSaveHost tvApplyBootRestoredState tvB64ToArrayBuffer tvB64ToArrayBufferSafe tvB64ToU8
    tvExportUserDataFile tvGetDefaultUserDataPath tvGetHost tvHasHostInvoke tvHasHostSaveStack tvHostInvoke
    tvHostPickOpenPath tvHostPickSavePath tvHostWriteBytes tvHostWriteText tvImportUserDataFile tvIsApp
    tvOpenFiles tvPersistSettingsNow tvPersistUserDataNow tvSaveFile tvUserDataApplyPayload tvUserDataBuildPayload
  `,
  state: `
    __leadIsBlues0 __tvInitialRestorePromise __tvOpenPickerQueue __tvSavePickerQueue
    __tvUserDataBootstrapPersistScheduled __tvUserDataNeedsBootstrapPersist
    _leadIsBlues0 family
  `,
  outside: {
    state: '__HOST_INTERNALS__ __HOST__ isHost',
  },
};
