// Window-level names owned by the dock area.
export default {
  function: `
    __applyDockPreset __dockHover __dockModalIfNeeded __raiseModal __tvDockRecalc __tvSyncDockCollapseBtnVisibility
    __undockModal closeCarnettoPopup initModalDrag openCarnettoPopup
  `,
};
