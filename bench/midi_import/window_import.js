// Runs in the program's page for window.sh, after the file's bytes (window.tvBenchMidi, base64): once the page has
// settled (SoundFont loaded, chart pictures in, a second more), imports the file as import_page.mjs does in headless Chromium
// (choose it, keep the first track, Validate) and reports the same marks.
const until = async (what, test, limitMs = 600000) => {
  const end = Date.now() + limitMs;
  while (!test()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
};
const $ = (id) => document.getElementById(id);
(async () => {
  await until('the SoundFont', () => window.__sfLoadedOnce === true);
  await until(
    'the page',
    () => typeof window.loadMidiFromInput === 'function' && window.__tvFingering?.imagesSettled?.(),
  );
  $('busyOverlay')?.remove();
  // A second for what start-up left running (the reader's warm-up, the first pictures); WebKit has no idle callback.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const bytes = Uint8Array.from(atob(window.tvBenchMidi), (c) => c.charCodeAt(0));
  // Full paints of the tiles: clears of the canvas from its corner.
  let paints = 0;
  let lastPaint = 0;
  const ctx = $('cv').getContext('2d');
  const clear = ctx.clearRect.bind(ctx);
  ctx.clearRect = (x, y, w, h) => {
    if (x === 0 && y === 0 && w > 400) {
      paints += 1;
      lastPaint = performance.now();
    }
    return clear(x, y, w, h);
  };
  let start = 0;
  const done = new Promise((resolve) => {
    window.addEventListener(
      'tv:midi-import-loaded',
      () => {
        const sel = $('midiTrackSelect');
        sel.value = '0';
        sel.dispatchEvent(new Event('change', { bubbles: true }));
        $('midiValidateBtn').click();
        // The tiles are on screen once the next frame has been drawn.
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now())));
      },
      { once: true },
    );
  });
  const input = $('midiFile');
  input.addEventListener(
    'change',
    () => {
      start = performance.now();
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
  tvReport('import', { ms: end - start, lastPaintMs: lastPaint - start, paints, tiles: window.lastSeqItems.length });
})().catch((error) => tvReport('import', { error: String(error?.message ?? error) }));
