// Window-level names owned by the debug log area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  state: 'DebugLog',
};
