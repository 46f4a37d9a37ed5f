// Connects the fake instrument and then leaves the program alone: the page keeps asking the backend for the device
// list while an instrument is connected. Reports when it has seen the first of those lists and when it has seen
// twelve more, so that the shell can compare the log's length between the two.
(async () => {
  const { until, plainEffects, settle, connect } = window.tvLive;
  const LISTS = 12;

  plainEffects();
  await settle();
  await tvStep('connected', () => connect('fake:wind'));
  const rt = window.__tvLive.rt;
  let seen = 0;
  let last = rt.lastRefreshAt;
  const count = () => {
    if (rt.lastRefreshAt !== last) {
      last = rt.lastRefreshAt;
      seen += 1;
    }
    return seen;
  };
  await tvStep('lists-begin', () => until('a device list asked while idle', () => count() >= 1, 30000, 50));
  await tvStep('lists-done', () => until(`${LISTS} more device lists`, () => count() > LISTS, 120000, 50));
  tvDone();
})();
