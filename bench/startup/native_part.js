// The page's phases for bench/startup/native_part.sh, from its own clock once it has loaded: the navigation's start on
// the wall clock, then from it the document's arrival, the document parsed, DOMContentLoaded and the load event. In
// the program it runs as its page test script (tvReport); in the bare window it is the first script of the document
// and writes a console line.
(() => {
  const send = (phases) => {
    if (window.tvReport) window.tvReport('phases', phases);
    else console.log(`TVPHASES ${JSON.stringify(phases)}`);
  };
  const measure = () =>
    setTimeout(() => {
      const nav = performance.getEntriesByType('navigation')[0];
      send({
        origin: Math.round(performance.timeOrigin),
        document: Math.round(nav.responseEnd),
        parsed: Math.round(nav.domInteractive),
        ready: Math.round(nav.domContentLoadedEventStart),
        load: Math.round(nav.loadEventStart),
      });
      if (window.tvDone) window.tvDone();
    });
  if (document.readyState === 'complete') measure();
  else addEventListener('load', measure, { once: true });
})();
