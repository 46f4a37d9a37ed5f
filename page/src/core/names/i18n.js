// Window-level names owned by the i18n area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: '__applyLang __t __updateThemeToggleLabel',
  state: '__carnettoLang',
};
