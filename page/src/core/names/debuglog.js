// Window-level names owned by the debug log area.
export default {
  state: 'DebugLog',
};
