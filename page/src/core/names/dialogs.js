// Window-level names owned by the dialogs area.
export default {
  function: '__showConfirmDialog __showTextInputDialog appAlert',
};
