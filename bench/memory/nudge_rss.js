/* global FORMS, NUDGE_MB, PIECE_MB */
// Run in the program's page by bench/memory/nudge_rss.sh: once the SoundFont is loaded and the page has settled, for
// each form of a collection nudge (FORMS) reports "before", makes it and holds it, reports "held", drops it and waits,
// so that the shell reads the web process's resident memory at each report.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const makers = {
  // An array buffer: the engine counts its bytes as memory it owns.
  buffer: (bytes) => new ArrayBuffer(bytes),
  // A WebAssembly memory of the same size.
  wasm: (bytes) => new WebAssembly.Memory({ initial: Math.ceil(bytes / 65536) }),
  // Array buffers of PIECE_MB each (held all together here). Pieces of 4 MB were touched (+18 MB resident for 32 MB
  // held, not given back when dropped); 16 MB pieces and one buffer of 32 MB were not.
  pieces: (bytes) => Array.from({ length: Math.ceil(bytes / (PIECE_MB << 20)) }, () => new ArrayBuffer(PIECE_MB << 20)),
};
(async () => {
  const end = Date.now() + 600000;
  while (window.__sfLoadedOnce !== true) {
    if (Date.now() > end) throw new Error('no SoundFont');
    await sleep(200);
  }
  await sleep(5000);
  for (const [i, form] of FORMS.entries()) {
    tvReport(`before${i}`, { form });
    await sleep(2000);
    // Held on the window while the shell reads the memory, then dropped.
    window.tvNudgeHeld = makers[form](NUDGE_MB * 1024 * 1024);
    const held = window.tvNudgeHeld;
    tvReport(`held${i}`, { form, bytes: held.byteLength ?? held.buffer?.byteLength ?? held.length });
    await sleep(2000);
    window.tvNudgeHeld = null;
    tvReport(`dropped${i}`, { form });
    await sleep(4000);
  }
  tvDone();
})().catch((error) => tvReport('failed', { error: String(error?.message ?? error) }));
