// Runs in the real page on every load: a call through the bridge, so the test sees a page loaded again after its web
// process ended answer its calls.
(async () => {
  await tvStep('greet', () => window.__HOST__.core.invoke('greet', { name: 'sax' }));
  tvDone();
})();
