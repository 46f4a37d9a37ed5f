// Runs in the program's page for window.sh, after the file's bytes (window.tvBenchMidi, base64): once the page has
// settled (SoundFont loaded, chart pictures in, a second more; with window.tvBenchDuringLoad, as soon as the import
// is bound, the SoundFont still loading), imports the file as import_page.mjs does in headless Chromium (choose it,
// keep the first track, Validate) and reports what the user sees: when the tiles were painted, when the first frame
// after them was drawn, and the holds of the page between frames (a frame probe) until two seconds later; with the
// moments of the click on Validate and of the frame after it, and the timers and frame callbacks of 3 ms or more that
// ran until the first frame after the tiles (start and length in ms from the choice, kind, the callback's source).
const until = async (what, test, limitMs = 600000) => {
  const end = Date.now() + limitMs;
  while (!test()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
};
const $ = (id) => document.getElementById(id);
const HOLD_MS = 100;
(async () => {
  if (!window.tvBenchDuringLoad) await until('the SoundFont', () => window.__sfLoadedOnce === true);
  await until(
    'the page',
    () => typeof window.loadMidiFromInput === 'function' && window.__tvFingering?.imagesSettled?.(),
  );
  $('busyOverlay')?.remove();
  // A second for what start-up left running (the reader's warm-up, the first pictures); WebKit has no idle callback.
  if (!window.tvBenchDuringLoad) await new Promise((resolve) => setTimeout(resolve, 1000));
  const bytes = Uint8Array.from(atob(window.tvBenchMidi), (c) => c.charCodeAt(0));
  // Full paints of the tiles: clears of the canvas from its corner.
  let paints = 0;
  let firstPaint = 0;
  let lastPaint = 0;
  const ctx = $('cv').getContext('2d');
  const clear = ctx.clearRect.bind(ctx);
  ctx.clearRect = (x, y, w, h) => {
    if (x === 0 && y === 0 && w > 400) {
      paints += 1;
      lastPaint = performance.now();
      firstPaint ||= lastPaint;
    }
    return clear(x, y, w, h);
  };
  // The frame probe: a frame later than HOLD_MS after the one before is a hold of the page (or of its drawing).
  const frames = [];
  let probing = true;
  const probe = () => {
    frames.push(performance.now());
    if (probing) requestAnimationFrame(probe);
  };
  let start = 0;
  let clickedAt = 0;
  let frameAt = 0;
  let audio = '';
  const done = new Promise((resolve) => {
    window.addEventListener(
      'tv:midi-import-loaded',
      () => {
        const sel = $('midiTrackSelect');
        sel.value = '0';
        sel.dispatchEvent(new Event('change', { bubbles: true }));
        $('midiValidateBtn').click();
        // The tiles are on screen once the next frame has been drawn.
        clickedAt = performance.now();
        requestAnimationFrame(() => {
          frameAt = performance.now();
          setTimeout(() => resolve(performance.now()));
        });
      },
      { once: true },
    );
  });
  // Task timeline: timers and frame callbacks with their durations, from the choice on.
  const tasks = [];
  const label = (fn) => fn.name || String(fn).replace(/\s+/g, ' ').slice(0, 90);
  const wrapCb = (kind, fn) =>
    function wrapped(...a) {
      const t0 = performance.now();
      try {
        return fn.apply(this, a);
      } finally {
        const d = performance.now() - t0;
        if (start && d >= 3) tasks.push([Math.round(t0 - start), Math.round(d), kind, label(fn)]);
      }
    };
  const st0 = window.setTimeout.bind(window);
  window.setTimeout = (fn, ms, ...a) => st0(typeof fn === 'function' ? wrapCb('timer' + (ms | 0), fn) : fn, ms, ...a);
  const raf0 = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (fn) => raf0(wrapCb('raf', fn));
  const input = $('midiFile');
  input.addEventListener(
    'change',
    () => {
      start = performance.now();
      audio = `context ${window.notePreviewState?.ctx?.state ?? 'none'}, SoundFont ${window.__sfLoadedOnce ? 'loaded' : 'loading'}`;
      requestAnimationFrame(probe);
    },
    { capture: true, once: true },
  );
  const files = new DataTransfer();
  files.items.add(new File([bytes], 'big.mid', { type: 'audio/midi' }));
  input.files = files.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  const end = await done;
  await until('the tiles', () => window.lastSeqItems?.length > 0);
  // Whatever the view does after the import (mode switch, zoom fit, relayouts) settles within this time.
  await new Promise((resolve) => setTimeout(resolve, 2000));
  probing = false;
  const holds = [];
  for (let i = 1; i < frames.length; i += 1) {
    const gap = frames[i] - frames[i - 1];
    if (gap > HOLD_MS) holds.push([Math.round(frames[i - 1] - start), Math.round(gap)]);
  }
  const tilesMs = Math.round(firstPaint - start);
  tvReport('import', {
    ms: Math.round(end - start),
    clickMs: Math.round(clickedAt - start),
    frameMs: Math.round(frameAt - start),
    tilesMs,
    lastPaintMs: Math.round(lastPaint - start),
    paints,
    holds,
    audio,
    tiles: window.lastSeqItems.length,
    tasks: tasks.filter((t) => t[0] < end - start + 50),
  });
})().catch((error) => tvReport('import', { error: String(error?.message ?? error) }));
