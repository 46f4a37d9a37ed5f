// Run in the program's page by bench/startup/phases.sh: once the page has loaded and the areas it installs after its
// first paint are there, reports where the start went by the page's own clock (milliseconds from the navigation's
// start) and the navigation's start on the wall clock.
(async () => {
  if (document.readyState !== 'complete') await new Promise((done) => addEventListener('load', done, { once: true }));
  const until = Date.now() + 30000;
  while (typeof window.tvOpenAiBacking !== 'function' && Date.now() < until) {
    await new Promise((done) => setTimeout(done, 5));
  }
  const later = performance.now();
  const nav = performance.getEntriesByType('navigation')[0];
  tvReport('phases', {
    origin: Math.round(performance.timeOrigin),
    parsed: Math.round(nav.domInteractive),
    ready: Math.round(nav.domContentLoadedEventEnd),
    scripts: Math.round(nav.domContentLoadedEventStart - nav.domInteractive),
    load: Math.round(nav.loadEventStart),
    later: Math.round(later),
  });
  tvDone();
})();
