// Window-level names owned by the page policies area (theme, keep-alive, Validate hiding, trace sinks).
export default {
  function: '__tvDbgLog',
  state: '__tvDbg',
};
