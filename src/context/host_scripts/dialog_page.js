// The dialogs' page script: the browser's alert and confirm go to the host's message and confirmation dialogs.
(() => {
  const internals = window.__HOST_INTERNALS__;
  if (!internals) return;
  window.alert = (message) => {
    internals.invoke('plugin:dialog|message', { message: String(message) });
  };
  window.confirm = async (message) => internals.invoke('plugin:dialog|confirm', { message: String(message) });
})();
