// Run in the program's page by bench/soundfont/run.sh (after tests/window/support/page_test.js and a line that sets
// window.__benchFloorUrl). Reports, in milliseconds:
//   floor: fetch of the SoundFont as one body from the floor server + js-synthesizer's own load of those bytes
//   program: the page's own preview synthesizer made ready (worklet start, SoundFont delivery and load)
//   asset_scheme: the delivery alone through the asset scheme, as the page fetched it before (512 KB ranges)
(async () => {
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
  await synth.waitForReady();
  // As the page does: the bytes are handed to the worklet, not copied.
  const port = synth._messaging.port;
  const post = port.postMessage.bind(port);
  port.postMessage = (m, t = []) => post(m, m?.method === 'loadSFont' ? [...t, m.args[0]] : t);

  const t0 = performance.now();
  const bytes = await (await fetch(window.__benchFloorUrl)).arrayBuffer();
  const t1 = performance.now();
  await synth.loadSFont(bytes);
  const t2 = performance.now();
  synth.close();
  await ctx.close();
  const floor = { fetch: t1 - t0, load: t2 - t1, total: t2 - t0, bytes: bytes.byteLength };

  const url = await window.getSoundFontFetchUrl();
  const p0 = performance.now();
  const audio = window.ensureNotePreviewAudio();
  await audio.resume().catch(() => {});
  await window.__sfPreviewEnsure(audio, audio.destination);
  const program = { total: performance.now() - p0, url: url.replace(/\/[0-9a-f]{32}\//, '/TOKEN/') };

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
