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
// A heartbeat, so the test can tell a page that answers from one that has stopped running scripts. "settled" comes
// once the SoundFont is loaded (or a minute has passed) and the page has run every beat on time for 2 s: its
// start-up work, which can hold the page for seconds on a busy machine, is over, so a close meets a page that can
// answer it.
const startedAt = Date.now();
let lastBeat = startedAt;
let onTimeSince = lastBeat;
let settled = false;
setInterval(() => {
  const now = Date.now();
  tvReport('alive', now);
  if (now - lastBeat > 400) onTimeSince = now;
  lastBeat = now;
  const loaded = Boolean(window.__sfState?.loadedPath) || now - startedAt > 60000;
  if (!settled && loaded && window.__tvBeforeClose && now - onTimeSince >= 2000) {
    settled = true;
    tvReport('settled', true);
  }
}, 200);
