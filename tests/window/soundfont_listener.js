// Runs in the program's page for soundfont_listener.sh: the SoundFont's URL is the backend's loopback listener, the
// page's own cross-origin fetch of it succeeds (the web view sends the Origin the listener accepts, and accepts the
// listener's answer for its own origin), the synthesizer loads the SoundFont from there and a note sounds.
const wait = async (test, tries = 1200) => {
  for (let i = 0; i < tries && !(await test()); i += 1) await new Promise((resolve) => setTimeout(resolve, 50));
  return test();
};

(async () => {
  await tvStep('source', async () => {
    const url = await window.getSoundFontFetchUrl();
    const head = await fetch(url, { method: 'HEAD' });
    const range = await fetch(url, { headers: { Range: 'bytes=0-3' } });
    const magic = new TextDecoder().decode(await range.arrayBuffer());
    return { url, origin: window.location.origin, head: head.status, range: range.status, magic };
  });
  await tvStep('played', async () => {
    const audio = window.ensureNotePreviewAudio();
    await audio.resume().catch(() => {});
    const rec = await window.__sfPreviewEnsure(audio, audio.destination);
    const tap = audio.createAnalyser();
    rec.node.connect(tap);
    const samples = new Float32Array(tap.fftSize);
    const peak = () => {
      tap.getFloatTimeDomainData(samples);
      return samples.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    };
    rec.synth.midiNoteOn(0, 64, 110);
    const sounded = await wait(() => peak() > 0.001);
    rec.synth.midiNoteOff(0, 64);
    return {
      loadedPath: rec.loadedPath,
      sfontId: rec.sfontId > 0,

      sounded,
      ctx: audio.state,
    };
  });
  tvDone();
})();
