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
  // The start-up load of the page's synthesizer, then the same engine on an offline context (this machine has no
  // sound output, so a live context never runs): it loads the SoundFont again through the same source and plays.
  await tvStep('loaded', async () => {
    await wait(() => window.__sfState?.loadedPath, 3600);
    return { loadedPath: window.__sfState.loadedPath, sfontId: window.__sfState.sfontId > 0 };
  });
  await tvStep('played', async () => {
    const offline = new OfflineAudioContext(2, 44100 * 2, 44100);
    const rec = await window.__sfEnsure(offline, offline.destination);
    // The note goes in while the rendering is paused, and a round trip shows the worklet has taken it.
    offline.suspend(0.1).then(async () => {
      rec.synth.midiNoteOn(0, 64, 110);
      await rec.synth.getSFontObject(rec.sfontId);
      await offline.resume();
    });
    const samples = (await offline.startRendering()).getChannelData(0);
    const peak = samples.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    return { loadedPath: rec.loadedPath, sfontId: rec.sfontId > 0, sounded: peak > 0.001 };
  });
  tvDone();
})();
