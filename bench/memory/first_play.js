/* global SETTLE_MS */
// Run in the program's page by bench/memory/first_play.sh after import_piece.js (it sets SETTLE_MS first).
// Reports "stage" at each step (the SoundFont loaded, the first Play sounding, paused), then waits SETTLE_MS and
// reports "census": what the page holds in canvases and decoded pictures at that point. The shell reads the
// processes' memory at both reports. The first Play is the one a player meets: an imported piece starts by itself
// after the count-down once its tiles are shown.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const $ = (id) => document.getElementById(id);
const ctxState = () => window.midiPreviewState?.ctx?.state ?? null;

// The page's last status lines, kept to say where a step that never came stood.
const statusLines = [];
window.addEventListener('tv:status', (event) => {
  statusLines.push(String(event.detail?.line ?? event.detail?.message).slice(0, 120));
  if (statusLines.length > 4) statusLines.shift();
});
const round = (v, digits = 2) => (Number.isFinite(v) ? Number(v.toFixed(digits)) : null);
/** Where the page stands on the way to the first Play: the SoundFont, the audio context, the player. */
function standing() {
  const sf = window.__sfState ?? {};
  const st = window.midiPreviewState ?? {};
  const ctx = st.ctx ?? sf.ctx ?? null;
  return {
    soundFontPill: $('sfLoadStatus')?.textContent?.trim() ?? null,
    soundFontLoaded: window.__sfLoadedOnce === true,
    soundFontLoading: Boolean(window.__sfPreloadInFlight),
    synthesizer: Boolean(sf.synth),
    context: ctx?.state ?? null,
    audioClock: round(ctx?.currentTime ?? NaN),
    playerContext: Boolean(st.ctx),
    paused: st.isPaused ?? null,
    runArmed: Boolean(st.timer),
    playhead: round(Number(window.getCurrentPlayheadSec?.())),
    status: statusLines.slice(),
  };
}
// A step that does not come within its limit ends the run with where the page stood: the shell then prints no
// figure (a loaded machine can leave the SoundFont unloaded, or the first Play silent, for minutes).
const until = async (what, test, limitMs) => {
  const end = Date.now() + limitMs;
  while (!test()) {
    if (Date.now() > end) {
      throw new Error(`${what}: not within ${Math.round(limitMs / 1000)} s; the page: ${JSON.stringify(standing())}`);
    }
    await sleep(50);
  }
};
const SOUNDFONT_LIMIT_MS = 300000;
const PLAY_LIMIT_MS = 120000;

// Every canvas given a context and every picture given a source from now on, held weakly: the census counts those
// still alive (in the document or kept by a module), with the page's canvases already in the document.
const canvases = new Set();
const pictures = new Set();
const getContext = HTMLCanvasElement.prototype.getContext;
HTMLCanvasElement.prototype.getContext = function tracked(...args) {
  canvases.add(new WeakRef(this));
  return getContext.apply(this, args);
};
const srcSetter = Object.getOwnPropertyDescriptor(HTMLImageElement.prototype, 'src');
Object.defineProperty(HTMLImageElement.prototype, 'src', {
  ...srcSetter,
  set(value) {
    pictures.add(new WeakRef(this));
    srcSetter.set.call(this, value);
  },
});

// Audio contexts made from now on (the page makes one and keeps it; a second means a synthesizer set up again).
const contexts = [];
const NativeContext = window.AudioContext;
window.AudioContext = class extends NativeContext {
  constructor(...args) {
    super(...args);
    contexts.push(new WeakRef(this));
  }
};
// The synthesizer's memory inside its worklet (the size of its WebAssembly memory), asked through a function of a
// small worklet module of the bench's own.
const HEAP_FUNCTION = 'tvBenchSynthHeap';
const heapModule = `AudioWorkletGlobalScope.${HEAP_FUNCTION} = (synth, { port }) => {
  const mod = AudioWorkletGlobalScope.wasmModule;
  let files = [];
  try {
    files = mod.FS.readdir('/').filter((n) => mod.FS.isFile(mod.FS.stat('/' + n).mode)).map((n) => n + ' ' + mod.FS.stat('/' + n).size);
  } catch (error) {
    files = [String(error)];
  }
  port.postMessage({ heap: mod?.HEAPU8?.length ?? null, files });
  port.close();
};`;
const heapContexts = new WeakSet();
async function synthHeapMB() {
  const { ctx, synth } = window.__sfState ?? {};
  if (!ctx || !synth || ctx.state === 'closed') return null;
  if (!heapContexts.has(ctx)) {
    heapContexts.add(ctx);
    await ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([heapModule], { type: 'text/javascript' })));
  }
  const { port1, port2 } = new MessageChannel();
  const answer = new Promise((resolve) => {
    port1.onmessage = (event) => resolve(event.data);
    setTimeout(() => resolve('no answer'), 10000);
  });
  await synth.callFunction(HEAP_FUNCTION, { port: port2 });
  const bytes = await answer;
  port1.close();
  return typeof bytes?.heap === 'number' ? { mb: Math.round(bytes.heap / 1e5) / 10, files: bytes.files } : bytes;
}

const mb = (bytes) => Math.round(bytes / 1e5) / 10;
const where = (el) => el.id || (el.isConnected ? 'in page' : 'detached');
function census() {
  const seen = new Set();
  for (const c of document.querySelectorAll('canvas')) seen.add(c);
  for (const ref of [...canvases]) {
    const c = ref.deref();
    if (c) seen.add(c);
    else canvases.delete(ref);
  }
  let canvasBytes = 0;
  const big = [];
  for (const c of seen) {
    const bytes = c.width * c.height * 4;
    canvasBytes += bytes;
    if (bytes >= 1e6) big.push(`${where(c)} ${c.width}x${c.height}`);
  }
  const imgs = new Set(document.images);
  for (const ref of [...pictures]) {
    const img = ref.deref();
    if (img) imgs.add(img);
    else pictures.delete(ref);
  }
  let pictureBytes = 0;
  const bigPictures = [];
  for (const img of imgs) {
    if (!img.complete || !img.naturalWidth) continue;
    const bytes = img.naturalWidth * img.naturalHeight * 4;
    pictureBytes += bytes;
    if (bytes >= 1e6) bigPictures.push(`${where(img)} ${img.naturalWidth}x${img.naturalHeight}`);
  }
  const song = window.midiData;
  return {
    canvases: seen.size,
    canvasMB: mb(canvasBytes),
    bigCanvases: big,
    pictures: imgs.size,
    pictureMB: mb(pictureBytes),
    bigPictures,
    elements: document.getElementsByTagName('*').length,
    notes: song?.tracks?.reduce((n, t) => n + (t.notes?.length ?? 0), 0) ?? 0,
    tiles: window.lastSeqItems?.length ?? 0,
    ctx: ctxState(),
    contexts: contexts.map((ref) => ref.deref()?.state ?? 'collected').join(' '),
    sameContext: window.__sfState?.ctx === window.midiPreviewState?.ctx,
    sfLoaded: Boolean(window.__sfState?.loadedPath),
  };
}

/** Reports the step, and its census SETTLE_MS later, once `check` (which throws when the step went wrong) passed. */
async function stage(name, check = () => {}) {
  tvReport('stage', { name, at: Math.round(performance.now()) });
  await sleep(SETTLE_MS);
  check();
  const synthHeap = await synthHeapMB().catch((error) => String(error?.message ?? error));
  tvReport('census', { name, synth: synthHeap, ...census() });
  await sleep(1500);
}

/** The playhead and the audio clock now, to tell a Play that sounds from one armed on a clock standing still. */
const playPoint = () => ({
  playhead: Number(window.getCurrentPlayheadSec?.()),
  clock: window.midiPreviewState?.ctx?.currentTime,
  at: performance.now(),
});
/** Fails unless the playhead and the audio clock went on since `from`, at least a quarter of the time that passed. */
function stillPlaying(from, when) {
  const now = playPoint();
  const wallSec = (now.at - from.at) / 1000;
  const moved = Math.min(now.playhead - from.playhead, now.clock - from.clock);
  if (!(moved >= wallSec / 4)) {
    throw new Error(
      `the first Play did not play (${when}): playhead ${round(from.playhead)} -> ${round(now.playhead)} s, ` +
        `audio clock ${round(from.clock)} -> ${round(now.clock)} s in ${round(wallSec, 1)} s; the page: ${JSON.stringify(standing())}`,
    );
  }
}

(async () => {
  await until('the SoundFont loaded', () => window.__sfLoadedOnce === true, SOUNDFONT_LIMIT_MS);
  await sleep(3000);
  await stage('soundfont');
  await window.tvImportPiece((what, test) => until(what, test, PLAY_LIMIT_MS));
  const st = window.midiPreviewState;
  await until(
    "the first Play (the count-down's after the import) armed",
    () => ctxState() === 'running' && st.timer && st.isPaused !== true,
    PLAY_LIMIT_MS,
  );
  const armed = playPoint();
  await until(
    'the first Play sounding (its playhead past 1 s)',
    () => playPoint().playhead - armed.playhead >= 1,
    PLAY_LIMIT_MS,
  );
  const sounding = playPoint();
  await sleep(2000);
  await stage('playing', () => stillPlaying(sounding, 'at the end of its window'));
  $('midiPreviewBtn').click();
  await until('paused', () => window.midiPreviewState.isPaused === true, PLAY_LIMIT_MS);
  await sleep(1500);
  await stage('paused');
  tvDone();
})().catch((error) => tvReport('failed', { error: String(error?.message ?? error) }));
