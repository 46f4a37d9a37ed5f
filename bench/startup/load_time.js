// Run in the program's page by bench/startup/run.sh: reports the moment of the page's load event on the wall clock
// (milliseconds since the epoch), which the web view's own "load finished" signal precedes by the page's scripts.
(async () => {
  if (document.readyState !== 'complete') await new Promise((done) => addEventListener('load', done, { once: true }));
  await new Promise((done) => setTimeout(done, 0));
  const nav = performance.getEntriesByType('navigation')[0];
  tvReport('load', Math.round(performance.timeOrigin + nav.loadEventStart));
  tvDone();
})();
