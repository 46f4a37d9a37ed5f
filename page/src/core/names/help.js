// Window-level names owned by the help area.
export default {
  function: 'closeAboutModal openAboutModal showViewerHelpTips',
};
