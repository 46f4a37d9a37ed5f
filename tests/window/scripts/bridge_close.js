// Replaces the page's before-close step: it reports and settles after `window.tvCloseDelayMs` (never when null).
window.addEventListener('load', () => {
  setTimeout(() => {
    window.__tvBeforeClose = () =>
      new Promise((resolve) => {
        tvReport('before-close', 'asked');
        if (window.tvCloseDelayMs !== null) {
          setTimeout(() => {
            tvReport('before-close', 'saved');
            resolve();
          }, window.tvCloseDelayMs);
        } else {
          window.tvNeverCalled = resolve; // keeps the promise alive and unsettled, as a page stuck in its save would
        }
      });
    tvReport('ready', true);
  }, 300);
});
// A heartbeat, so the test can tell a page that answers from one that has stopped running scripts.
setInterval(() => tvReport('alive', Date.now()), 200);
