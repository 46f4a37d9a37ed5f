// Window-level names owned by the dialogs area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: '__showConfirmDialog __showTextInputDialog appAlert',
};
