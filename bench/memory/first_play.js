/* global SETTLE_MS */
// Run in the program's page by bench/memory/first_play.sh after import_piece.js (it sets SETTLE_MS first).
// Reports "stage" at each step (the SoundFont loaded, the piece shown, the first Play sounding, paused), then waits
// SETTLE_MS and reports "census": what the page holds in canvases and decoded pictures at that point. The shell reads
// the processes' memory at both reports.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const until = async (what, test, limitMs = 600000) => {
  const end = Date.now() + limitMs;
  while (!test()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
};
const $ = (id) => document.getElementById(id);
const ctxState = () => window.midiPreviewState?.ctx?.state ?? null;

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

async function stage(name) {
  tvReport('stage', { name, at: Math.round(performance.now()) });
  await sleep(SETTLE_MS);
  const synthHeap = await synthHeapMB().catch((error) => String(error?.message ?? error));
  tvReport('census', { name, synth: synthHeap, ...census() });
  await sleep(1500);
}

(async () => {
  await until('the SoundFont', () => window.__sfLoadedOnce === true);
  await sleep(3000);
  await stage('soundfont');
  await window.tvImportPiece(until);
  await sleep(2000);
  await stage('shown');
  $('midiPreviewBtn').click();
  await until('playing', () => ctxState() === 'running' && window.midiPreviewState.timer);
  await sleep(3000);
  await stage('playing');
  $('midiPreviewBtn').click();
  await until('paused', () => window.midiPreviewState.isPaused === true, 120000);
  await sleep(1500);
  await stage('paused');
  tvDone();
})().catch((error) => tvReport('failed', { error: String(error?.message ?? error) }));
