/* global HOME_PHASE_MS */
// Run in the program's page by bench/idle/run.sh (which sets HOME_PHASE_MS first): reports "settled" once the
// SoundFont is loaded; after the Home phase shows a typed piece, plays it for a moment, pauses it and reports
// "paused" with the audio context's state.
const waitFor = async (test, limitMs) => {
  const until = Date.now() + limitMs;
  while (!test()) {
    if (Date.now() > until) return false;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  return true;
};
const click = (id) => document.getElementById(id)?.click();
// The Home pictures' cross-fades, [start, end] in epoch milliseconds, so that the bench can tell the holds between.
// A fade is seen either as the layers' opacity transitions or as the opacity the page steps on the layers.
const fades = [];
let fading = 0;
let stepping = false;
const isFade = (e) => e.propertyName === 'opacity' && e.target.classList?.contains('tvQsBgRotLayer');
document.addEventListener('transitionrun', (e) => {
  if (isFade(e) && fading++ === 0) fades.push([Date.now(), null]);
});
for (const type of ['transitionend', 'transitioncancel']) {
  document.addEventListener(type, (e) => {
    if (isFade(e) && fading > 0 && --fading === 0) fades[fades.length - 1][1] = Date.now();
  });
}
new MutationObserver(() => {
  const on = [...document.querySelectorAll('.tvQsBgRotLayer')].some((layer) => layer.style.opacity !== '');
  if (on === stepping) return;
  stepping = on;
  if (on) fades.push([Date.now(), null]);
  else fades[fades.length - 1][1] = Date.now();
}).observe(document.documentElement, { attributes: true, attributeFilter: ['style'], subtree: true });
(async () => {
  const loaded = await waitFor(() => window.__sfLoadedOnce === true, 600000);
  tvReport('settled', { loaded });
  await new Promise((resolve) => setTimeout(resolve, HOME_PHASE_MS));
  tvReport('home-end', { ctx: window.notePreviewState?.ctx?.state ?? null, fades });
  document.getElementById('noteSequence').value = 'C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 G5 A5 B5 C6 B5 A5 G5 F5 E5';
  click('applySequence');
  await waitFor(() => Array.isArray(window.lastSeqItems) && window.lastSeqItems.length > 0, 30000);
  click('midiPreviewBtn');
  await waitFor(() => window.midiPreviewState?.ctx?.state === 'running', 60000);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  click('midiPreviewBtn');
  await waitFor(() => window.midiPreviewState?.ctx?.state === 'suspended', 30000);
  tvReport('paused', { ctx: window.midiPreviewState?.ctx?.state ?? null });
})();
