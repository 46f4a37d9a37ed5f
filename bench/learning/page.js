// Runs in the program's page for bench/learning/run.sh: analyses the folder the folder dialog's test answer names
// (through the style-learning panel) while a message loop measures the longest time the page's thread was held
// (timers are throttled in this window, so the loop runs on a MessageChannel instead).
const wait = async (test, tries = 12000) => {
  for (let i = 0; i < tries && !test(); i += 1) await new Promise((resolve) => setTimeout(resolve, 50));
  return test();
};
const status = () => document.getElementById('tvMidiStyleStatus')?.textContent ?? '';

/** Starts a message loop; `stop()` answers the number of turns and the longest gap between two turns in ms. */
function holdMeter() {
  const channel = new MessageChannel();
  let last = performance.now();
  let worst = 0;
  let turns = 0;
  let running = true;
  channel.port1.onmessage = () => {
    const now = performance.now();
    worst = Math.max(worst, now - last);
    last = now;
    turns += 1;
    if (running) channel.port2.postMessage(0);
  };
  channel.port2.postMessage(0);
  return () => {
    running = false;
    return { turns, longestHoldMs: Math.round(worst) };
  };
}

(async () => {
  await wait(() => window.__tvInitialRestorePromise);
  await window.__tvInitialRestorePromise;
  // The generator and the learning are installed after the page's first paint.
  await wait(() => typeof window.tvOpenAiBacking === 'function' && typeof window.tvOpenStyleLearning === 'function');
  document.getElementById('busyOverlay')?.remove();
  window.tvOpenStyleLearning();
  const family = document.getElementById('tvMidiTargetFamilySelect');
  family.value = 'ROCK_STRAIGHT';
  family.dispatchEvent(new Event('change'));
  let stop = holdMeter();
  await new Promise((resolve) => setTimeout(resolve, 2000));
  tvReport('idle', stop());
  stop = holdMeter();
  const start = performance.now();
  document.getElementById('tvMidiAnalyzeFolderBtn').click();
  await wait(() => status().startsWith('Analyzed') || status().startsWith('MIDI folder analysis unavailable'));
  const seconds = (performance.now() - start) / 1000;
  tvReport('figures', { status: status(), seconds: Number(seconds.toFixed(2)), ...stop() });
  tvDone();
})();
