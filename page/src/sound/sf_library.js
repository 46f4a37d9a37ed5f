// Where the FluidSynth worklet and the SoundFont come from: the page's own bundled scripts and the resource folder.

/** Bundled beside the page (see page/build.mjs); never fetched from a network. */
export const WORKLET_SCRIPTS = ['assets/fluidsynth/libfluidsynth-2.3.0-with-libsndfile.js',
  'assets/fluidsynth/js-synthesizer.worklet.min.js'];
import { report } from '../core/report.js';
import { SYNTH_SETTINGS } from './sf_records.js';
import { addConsoleGate } from './worklet_console.js';
import { addBatchRunner } from './synth_batch.js';

export const __TV_SF2_REL = 'assets/soundfonts/FluidR3_GM.sf2';

export const getSoundFontPath = () => __TV_SF2_REL;

/**
 * Makes the synthesizer's port hand a SoundFont to the worklet instead of copying it: copying a General MIDI
 * SoundFont stops the page for most of a second. Each load gets bytes of its own, so the page never reads them again.
 */
export function transferSoundFonts(synth) {
  const port = synth?._messaging?.port;
  if (!port || typeof port.postMessage !== 'function') return;
  const post = port.postMessage.bind(port);
  port.postMessage = (message, transfer = []) => {
    const bin = message?.method === 'loadSFont' ? message.args?.[0] : null;
    return post(message, bin instanceof ArrayBuffer && !transfer.includes(bin) ? [...transfer, bin] : transfer);
  };
}

/** The worklet synthesizer library of the page: the JSSynth global from the script element in the head. */
export function createWorkletLibrary(win) {
  const scriptUrl = (path) => new URL(path, win.document?.baseURI ?? win.location?.href).href;
  return {
    available: () => typeof win.JSSynth?.AudioWorkletNodeSynthesizer === 'function',
    async create(ctx) {
      await addConsoleGate(win, ctx);
      for (const path of WORKLET_SCRIPTS) await ctx.audioWorklet.addModule(scriptUrl(path));
      const batch = await addBatchRunner(win, ctx);
      const synth = new win.JSSynth.AudioWorkletNodeSynthesizer();
      synth.init(ctx.sampleRate);
      const node = synth.createAudioNode(ctx, { ...SYNTH_SETTINGS });
      transferSoundFonts(synth);
      return { synth, node, batch };
    },
  };
}

/** Size of one piece of a ranged fetch. The web view hands a response body to the page in small pieces and the page
 * stops for a long time at the end of a large one; pieces of this size keep it answering while the SoundFont comes. */
export const FETCH_PIECE_BYTES = 512 * 1024;

const totalOf = (res) => {
  const m = /^bytes \d+-\d+\/(\d+)$/.exec(res.headers?.get?.('content-range') ?? '');
  return m ? Number(m[1]) : null;
};

/**
 * Fetches `url` as a run of byte ranges into one ArrayBuffer. A server that ignores ranges (200 with the whole body)
 * is read as it answers. Rejects with `missing(url)` when the file is not there, and when a later piece is refused or
 * not the piece asked for. `onProgress(bytesRead, total)` hears of each piece.
 */
export async function fetchInRanges(fetchFn, url, missing, piece = FETCH_PIECE_BYTES, onProgress = () => {}) {
  const get = (from, to) => fetchFn(url, { headers: { Range: `bytes=${from}-${to}` } });
  const first = await get(0, piece - 1);
  if (!first?.ok && first?.status !== 416) throw missing(url);
  if (first.status === 416) return new ArrayBuffer(0);  // an empty file has no byte to ask for
  const total = first.status === 206 ? totalOf(first) : null;
  if (total === null) return first.arrayBuffer();
  const out = new Uint8Array(total);
  let at = 0;
  for (let res = first; ;) {
    const bytes = new Uint8Array(await res.arrayBuffer());
    if (bytes.byteLength === 0 || at + bytes.byteLength > total) throw new Error(`SoundFont read failed: ${url}`);
    out.set(bytes, at);
    at += bytes.byteLength;
    onProgress(at, total);
    if (at >= total) return out.buffer;
    res = await get(at, Math.min(at + piece, total) - 1);
    if (res?.status !== 206 || totalOf(res) !== total) throw new Error(`SoundFont read failed: ${url}`);
  }
}

/**
 * Reads a whole response body into one ArrayBuffer, telling `onProgress(bytesRead, total)` of each piece the web view
 * hands over when the body's length is known. Rejects with `missing(url)` on an error status.
 */
export async function fetchWhole(fetchFn, url, missing, onProgress = () => {}) {
  const res = await fetchFn(url);
  if (!res?.ok) throw missing(url);
  const total = Number(res.headers?.get?.('content-length'));
  const reader = res.body?.getReader?.();
  if (!reader || !Number.isSafeInteger(total) || total <= 0) return res.arrayBuffer();
  const out = new Uint8Array(total);
  let at = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (at + value.byteLength > total) throw new Error(`SoundFont read failed: ${url}`);
    out.set(value, at);
    at += value.byteLength;
    onProgress(at, total);
  }
  if (at !== total) throw new Error(`SoundFont read failed: ${url}`);
  return out.buffer;
}

/** The backend's loopback URL of the file at `path`, or null when no listener runs or the command fails. */
async function listenerUrl(win, path) {
  const invoke = win.__HOST__?.core?.invoke;
  if (typeof invoke !== 'function' || !path) return null;
  try {
    const url = await invoke('tv_asset_http_url', { path });
    return typeof url === 'string' && url ? url : null;
  } catch (error) {
    report('SoundFont listener URL', error);
    return null;
  }
}

/**
 * Where the SoundFont comes from, resolved once: the backend's loopback listener when it runs (the quickest way into
 * the page), else the host's asset URL, else the relative path without a host. A failed fetch through the listener is
 * reported and the bytes come through the asset URL. `onProgress(bytesRead, total)` follows the download.
 */
export function createSoundFontSource(win, fetchFn = (...a) => win.fetch(...a), onProgress = () => {}) {
  let cached = null;
  let viaListener = null;  // { url, fallback } once the listener gave a URL
  async function resolve() {
    const host = win.__HOST__;
    const resolveResource = host?.path?.resolveResource;
    const convert = host?.core?.convertFileSrc;
    if (typeof resolveResource !== 'function' || typeof convert !== 'function') return __TV_SF2_REL;
    let abs;
    try {
      abs = await resolveResource(__TV_SF2_REL);
    } catch { /* without a host the relative path is served as it is */
      return __TV_SF2_REL;
    }
    const asset = (abs && convert(abs)) || __TV_SF2_REL;
    const url = await listenerUrl(win, abs);
    if (!url) return asset;
    viaListener = { url, fallback: asset };
    return url;
  }
  const missing = (u) => new Error(`SoundFont introuvable: ${u}`);
  const inRanges = (url) => fetchInRanges(fetchFn, url, missing, FETCH_PIECE_BYTES, onProgress);
  return {
    url() {
      if (!cached) cached = resolve();
      return cached;
    },
    async fetchBytes(url) {
      if (url !== viaListener?.url) return inRanges(url);
      try {
        return await fetchWhole(fetchFn, url, missing, onProgress);
      } catch (error) {
        report('SoundFont through the loopback listener', error);
        return inRanges(viaListener.fallback);
      }
    },
  };
}
