// Shared by the program's page scripts of bench/bridge: waits until the page is at rest (the SoundFont loaded and
// warmed, and the audio context put to sleep by the page's idle step, which stops its audio output on the page's
// thread); answers whether it got there and how long it waited.
const REST_WAIT_MS = 180000;

window.tvWaitForRest = async () => {
  const atRest = () => Boolean(window.__sfLoadedOnce) && window.__sfPreviewState?.ctx?.state !== 'running';
  const start = performance.now();
  while (!atRest() && performance.now() - start < REST_WAIT_MS) await new Promise((r) => setTimeout(r, 50));
  return { reached: atRest(), waitedMs: Math.round(performance.now() - start) };
};
