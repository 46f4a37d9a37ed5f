// Run in the program's page by bench/soundfont/run.sh (after tests/window/support/page_test.js and a line that sets
// window.__benchFloorUrl). Reports, in milliseconds:
//   program: the page's own start-up load, until its synthesizer holds the SoundFont: since the page started and
//            since its first request for the file (from the resource timing, when the web view keeps one; a request
//            from a worker is not in the page's timing: then from the start of the page's first worker, which asks
//            for the file as soon as it runs)
//   floor: after that, in the same page, the fetch of the file as one body from the floor server + js-synthesizer's
//          own load of those bytes in a synthesizer of its own
//   assetScheme: the delivery alone through the asset scheme in 512 KB ranges, as the page fetched it before
const workerStarts = [];
const PageWorker = window.Worker;
if (typeof PageWorker === 'function') {
  window.Worker = function Worker(...args) {
    workerStarts.push(performance.now());
    return new PageWorker(...args);
  };
  window.Worker.prototype = PageWorker.prototype;
}

(async () => {
  for (let i = 0; i < 3600 && !window.__sfState?.loadedPath; i += 1) await new Promise((r) => setTimeout(r, 50));
  const readyAt = performance.now();
  const url = window.__sfState?.loadedPath;
  if (!url) throw new Error('the page did not load its SoundFont within 180 s');
  const starts = performance
    .getEntriesByType('resource')
    .filter((e) => e.name === url)
    .map((e) => e.startTime);
  if (!starts.length) starts.push(...workerStarts.slice(0, 1));
  const program = {
    sincePageStart: readyAt,
    sinceFetch: starts.length ? readyAt - Math.min(...starts) : null,
    url: url.replace(/\/[0-9a-f]{32}\/.*/, '/TOKEN/…').replace(/localhost\/.*/, 'localhost/…'),
  };

  const ctx = new AudioContext();
  await ctx.resume().catch(() => {});
  for (const p of [
    'assets/fluidsynth/libfluidsynth-2.3.0-with-libsndfile.js',
    'assets/fluidsynth/js-synthesizer.worklet.min.js',
  ]) {
    await ctx.audioWorklet.addModule(new URL(p, document.baseURI).href);
  }
  const synth = new window.JSSynth.AudioWorkletNodeSynthesizer();
  synth.init(ctx.sampleRate);
  synth.createAudioNode(ctx);
  await synth.isPlaying(); // one round trip: the worklet's synthesizer is up
  // As the page does: the bytes are handed to the worklet, not copied.
  const port = synth._messaging.port;
  const post = port.postMessage.bind(port);
  port.postMessage = (m, t = []) => post(m, m?.method === 'loadSFont' ? [...t, m.args[0]] : t);

  const t0 = performance.now();
  const bytes = await (await fetch(window.__benchFloorUrl)).arrayBuffer();
  const t1 = performance.now();
  const size = bytes.byteLength;
  await synth.loadSFont(bytes);
  const t2 = performance.now();
  synth.close();
  await ctx.close();
  const floor = { fetch: t1 - t0, load: t2 - t1, total: t2 - t0, bytes: size };

  let assetScheme = null;
  if (window.__benchAssetScheme) {
    const abs = await window.__HOST__.path.resolveResource('assets/soundfonts/FluidR3_GM.sf2');
    const asset = window.__HOST__.core.convertFileSrc(abs);
    const a0 = performance.now();
    let at = 0;
    for (let total = Infinity; at < total;) {
      const res = await fetch(asset, { headers: { Range: `bytes=${at}-${at + 512 * 1024 - 1}` } });
      total = Number(/\/(\d+)$/.exec(res.headers.get('content-range'))[1]);
      at += (await res.arrayBuffer()).byteLength;
    }
    assetScheme = { fetch: performance.now() - a0, bytes: at };
  }
  window.tvReport('soundfont', { floor, program, assetScheme });
  window.tvDone();
})().catch((error) => {
  window.tvReport('soundfont', { error: String(error?.message ?? error) });
  window.tvDone();
});
