// Runs in the host's own script world of the program's top page only: the one place that can reach the host's
// message channel. Frames and pages of other origins never see the channel. Each call goes to the host as JSON text;
// its answer comes back as the message's reply, "<callback id>,<JSON value>", and is handed to the page's bridge.
(() => {
  if (location.protocol !== 'tovalune:' || location.host !== 'localhost') return;
  const channel = window.webkit?.messageHandlers?.tvhost;
  if (!channel) return;
  const deliver = (answer) => {
    if (typeof answer === 'string') window.dispatchEvent(new CustomEvent('__tv_host_answer', { detail: answer }));
  };
  const lost = (error) => console.warn(`[host] a call was not answered: ${error}`);
  window.addEventListener('__tv_host_message', (event) => {
    if (typeof event.detail === 'string') channel.postMessage(event.detail).then(deliver, lost);
  });
})();
