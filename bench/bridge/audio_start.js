// The start before the pairs of bench/bridge: the page makes an audio context, which builds the web view's GStreamer
// plugin registry, and says when it runs.
window.addEventListener('load', () => {
  const context = new AudioContext();
  const done = () => tvReport('audio', context.state);
  context.resume().then(done, done);
});
