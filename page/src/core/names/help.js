// Window-level names owned by the help area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: 'closeAboutModal openAboutModal showViewerHelpTips',
};
