// Runs in the host's own script world of the program's top page only: the one place that can reach the host's
// message channel. Frames and pages of other origins never see the channel.
(() => {
  if (location.protocol !== 'tovalune:' || location.host !== 'localhost') return;
  const channel = window.webkit?.messageHandlers?.tvhost;
  if (!channel) return;
  window.addEventListener('__tv_host_message', (event) => {
    if (typeof event.detail === 'string') channel.postMessage(event.detail);
  });
})();
