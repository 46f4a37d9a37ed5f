// The message function of the bridge: hands each call, as JSON text, to the host's relay.
(() => {
  const internals = window.__HOST_INTERNALS__;
  if (!internals || typeof internals.ipc === 'function') return;
  internals.ipc = (message) => {
    window.dispatchEvent(new CustomEvent('__tv_host_message', { detail: JSON.stringify(message) }));
  };
})();
