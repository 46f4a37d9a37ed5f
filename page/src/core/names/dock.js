// Window-level names owned by the dock area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: `
    __applyDockPreset __dockHover __dockModalIfNeeded __raiseModal __tvDockRecalc __tvSyncDockCollapseBtnVisibility
    __undockModal closeCarnettoPopup initModalDrag openCarnettoPopup
  `,
};
