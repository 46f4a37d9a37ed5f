// The dialogs' page script: the browser's alert and confirm go to the host's message and confirmation dialogs.
(() => {
  const internals = window.__HOST_INTERNALS__;
  if (!internals) return;
  // alert answers nothing, so nobody could handle its refusal: the refusal is written to the log here.
  window.alert = (message) => {
    internals.invoke('plugin:dialog|message', { message: String(message) }).catch((error) => {
      console.warn(`[host] alert not shown: ${error}`);
    });
  };
  window.confirm = async (message) => internals.invoke('plugin:dialog|confirm', { message: String(message) });
})();
