// The floor's page script (bare_roundtrip.c): a small JSON text to C, answered by a call of a page function. Runs
// after timing.js.
window.addEventListener('load', () =>
  setTimeout(async () => {
    const channel = window.webkit.messageHandlers.bare;
    let id = 0;
    const call = () =>
      new Promise((resolve) => {
        window.__bareReply = resolve;
        id += 1;
        channel.postMessage(JSON.stringify({ cmd: 'greet', callback: id, payload: { name: 'bench' } }));
      });
    const figures = await window.tvTimeRoundTrips(call, window.tvBenchRounds ?? 5000);
    channel.postMessage(`report=${JSON.stringify(figures)}`);
  }, 3000),
);
