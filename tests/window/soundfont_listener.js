// Runs in the program's page for soundfont_listener.sh: the SoundFont's URL is the backend's loopback listener, the
// page's own cross-origin fetch of it succeeds (the web view sends the Origin the listener accepts, and accepts the
// listener's answer for its own origin), the synthesizer loads the SoundFont from there and a note sounds. The bytes
// cross to the synthesizer's worklet in pieces: no message from the page carries the whole file, so the page's thread
// never builds or copies it. The listener's body is read in a worker, which moves the pieces to the worklet itself:
// the page neither reads the body nor hands the worklet any piece of it.
const wait = async (test, tries = 1200) => {
  for (let i = 0; i < tries && !(await test()); i += 1) await new Promise((resolve) => setTimeout(resolve, 50));
  return test();
};

// Every buffer the page hands to a port (moved or copied), from before the synthesizer exists.
const handed = { largest: 0, total: 0, pieces: 0 };
const postMessage = MessagePort.prototype.postMessage;
MessagePort.prototype.postMessage = function (message, transfer) {
  const moved = Array.isArray(transfer) ? transfer : (transfer?.transfer ?? []);
  const copied = [message, ...(Array.isArray(message?.args) ? message.args : [])];
  for (const item of new Set([...moved, ...copied])) {
    if (!(item instanceof ArrayBuffer) || item.byteLength === 0) continue;
    handed.largest = Math.max(handed.largest, item.byteLength);
    handed.total += item.byteLength;
    handed.pieces += 1;
  }
  return postMessage.call(this, message, transfer);
};

// The page's own fetches of whole bodies (no Range, not HEAD).
const bodies = [];
const fetchOnPage = window.fetch;
window.fetch = function (url, init) {
  if (!init?.method && !init?.headers) bodies.push(String(url));
  return fetchOnPage.call(this, url, init);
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
    const size = Number((await fetch(window.__sfState.loadedPath, { method: 'HEAD' })).headers.get('content-length'));
    const onPage = { handed: handed.total, bodies: bodies.filter((url) => url === window.__sfState.loadedPath) };
    return { loadedPath: window.__sfState.loadedPath, sfontId: window.__sfState.sfontId > 0, onPage, size };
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
