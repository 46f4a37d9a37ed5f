/* global HOME_PHASE_MS */
// Run in the program's page by bench/idle/run.sh (which sets HOME_PHASE_MS first): reports "settled" once the
// SoundFont is loaded; after the Home phase shows a typed piece, plays it for a moment and pauses it. Each step
// reports what it saw ("shown", "playing", "paused": ok, and the state met), so that the bench stops instead of
// measuring the wrong state when a step did not happen.
const waitFor = async (test, limitMs) => {
  const until = Date.now() + limitMs;
  while (!test()) {
    if (Date.now() > until) return false;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  return true;
};
const click = (id) => document.getElementById(id)?.click();
// The status lines the page wrote, the last few: a step that did not happen says what the page answered.
const statuses = [];
window.addEventListener('tv:status', (e) => {
  statuses.push(String(e.detail?.line ?? e.detail?.message ?? ''));
  statuses.splice(0, statuses.length - 6);
});
const playButton = () => document.getElementById('midiPreviewBtn')?.dataset.icon ?? null;
const seen = () => {
  const st = window.midiPreviewState;
  const ctx = st?.ctx ?? null;
  return {
    button: playButton(),
    run: Boolean(st?.timer),
    paused: st?.isPaused === true,
    ctx: ctx?.state ?? null,
    clock: ctx ? Number(ctx.currentTime.toFixed(3)) : null,
    statuses: [...statuses],
  };
};
// The Home pictures' cross-fades, [start, end] in epoch milliseconds, so that the bench can tell the holds between.
// A fade is seen either as the layers' opacity transitions or as the opacity the page steps on the layers; it ends
// 50 ms after its last step, as the bare page's fade does (bare_fade.html). Not at an animation frame: asking for one
// keeps the window's display link ticking for a while after the fade, which the program would be charged with.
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
  if (on) {
    fades.push([Date.now(), null]);
    return;
  }
  const fade = fades[fades.length - 1];
  setTimeout(() => (fade[1] = Date.now()), 50);
}).observe(document.documentElement, { attributes: true, attributeFilter: ['style'], subtree: true });
(async () => {
  const loaded = await waitFor(() => window.__sfLoadedOnce === true, 600000);
  tvReport('settled', { loaded });
  if (!loaded) return;
  await new Promise((resolve) => setTimeout(resolve, HOME_PHASE_MS));
  // whether the Home pictures are shown from their grey copies (a layer without one shows the picture as it is)
  const plain = [...document.querySelectorAll('.tvQsBgRotLayer.is-visible')].map((l) => l.classList.contains('is-plain'));
  tvReport('home-end', { ...seen(), fades, plain });
  // 80 notes: the run is still under way when it is paused a moment after it starts
  const phrase = 'C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 G5 A5 B5 C6 B5 A5 G5 F5 E5';
  document.getElementById('noteSequence').value = [phrase, phrase, phrase, phrase].join(' ');
  click('applySequence');
  const shown = await waitFor(() => Array.isArray(window.lastSeqItems) && window.lastSeqItems.length > 0, 60000);
  tvReport('shown', { ok: shown, items: window.lastSeqItems?.length ?? 0 });
  if (!shown) return;
  // Play, then Pause a moment later; on a busy machine the page may stall long enough for the run to end before the
  // Pause comes: then it starts again (at most three times). Each try is reported.
  const held = () => {
    const now = seen();
    return now.paused && now.ctx !== null && now.ctx !== 'closed' && now.button === 'play';
  };
  for (let attempt = 1; attempt <= 3; attempt += 1) {
    click('midiPreviewBtn');
    // playing: the run is under way (its end is armed), the button offers Pause and the context's clock moves
    let clock = null;
    const playing = await waitFor(() => {
      const now = seen();
      const moved = now.ctx === 'running' && clock !== null && now.clock > clock;
      clock = now.ctx === 'running' ? now.clock : null;
      return now.run && now.button === 'pause' && moved;
    }, 120000);
    tvReport('playing', { ok: playing, attempt, ...seen() });
    if (!playing) return;
    await new Promise((resolve) => setTimeout(resolve, 1500));
    click('midiPreviewBtn');
    // paused: the player holds its context and the paused position, and the button offers Play again (a run that
    // ended meanwhile leaves no pause)
    const paused = await waitFor(() => held() || !seen().run, 60000);
    const before = seen();
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const ok = paused && held();
    tvReport(ok || attempt === 3 ? 'paused' : 'not-paused', { ok, attempt, before, after: seen() });
    if (ok) {
      // the sound area suspends a context left idle for a few seconds
      const started = Date.now();
      const quiet = await waitFor(() => seen().ctx === 'suspended', 60000);
      tvReport('quiet', { ok: quiet, afterMs: Date.now() - started, ...seen() });
      return;
    }
  }
})();
