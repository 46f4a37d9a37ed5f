// Window-level names owned by the i18n area.
export default {
  function: '__applyLang __t __updateThemeToggleLabel',
  state: '__carnettoLang',
};
