// Where the FluidSynth worklet and the SoundFont come from: the page's own bundled scripts and the resource folder.

/** Bundled beside the page (see page/build.mjs); never fetched from a network. */
export const WORKLET_SCRIPTS = [
  'assets/fluidsynth/libfluidsynth-2.3.0-with-libsndfile.js',
  'assets/fluidsynth/js-synthesizer.worklet.min.js',
];
import { report } from '../core/report.js';
import { SYNTH_SETTINGS } from './sf_records.js';
import { addConsoleGate } from './worklet_console.js';
import { addBatchRunner } from './synth_batch.js';
import { addSoundFontInbox, loadSoundFontInPieces } from './sf_inbox.js';
import { fetchInWorker, WorkerFailure } from './sf_fetch_worker.js';

export const __TV_SF2_REL = 'assets/soundfonts/FluidR3_GM.sf2';

export const getSoundFontPath = () => __TV_SF2_REL;

/**
 * Makes the synthesizer's port hand over what must not be copied: a SoundFont given to `loadSFont` (copying a
 * General MIDI SoundFont stops the page for most of a second) and a port given to `callFunction` (a port cannot be
 * copied at all). Each load gets bytes of its own, so the page never reads them again.
 */
export function transferSoundFonts(synth) {
  const port = synth?._messaging?.port;
  if (!port || typeof port.postMessage !== 'function') return;
  const post = port.postMessage.bind(port);
  port.postMessage = (message, transfer = []) => {
    const moved = message?.method === 'loadSFont' ? message.args?.[0] : null;
    const bin = moved instanceof ArrayBuffer ? moved : null;
    const handed = message?.method === 'callFunction' ? message.args?.[1]?.port : null;
    const more = [bin, handed].filter((item) => item && !transfer.includes(item));
    return post(message, more.length ? [...transfer, ...more] : transfer);
  };
}

/** The worklet synthesizer library of the page: the JSSynth global from the script element in the head. */
export function createWorkletLibrary(win) {
  const scriptUrl = (path) => new URL(path, win.document?.baseURI ?? win.location?.href).href;
  return {
    available: () => typeof win.JSSynth?.AudioWorkletNodeSynthesizer === 'function',
    /** `between()` is awaited before each step that can hold the page's thread (a module set up, the node made). */
    async create(ctx, between = async () => {}) {
      await between();
      await addConsoleGate(win, ctx);
      await between();
      const batch = await addBatchRunner(win, ctx); // before the library: it takes over the library's render
      for (const path of WORKLET_SCRIPTS) {
        await between();
        await ctx.audioWorklet.addModule(scriptUrl(path));
      }
      await between();
      await addSoundFontInbox(win, ctx);
      await between();
      const synth = new win.JSSynth.AudioWorkletNodeSynthesizer();
      synth.init(ctx.sampleRate);
      const node = synth.createAudioNode(ctx, { ...SYNTH_SETTINGS });
      transferSoundFonts(synth);
      return { synth, node, batch };
    },
    /** Loads a download `{ total, pieces }` into `synth` piece by piece; answers the SoundFont's id. */
    loadSoundFont: (synth, download) => loadSoundFontInPieces(win, synth, download),
  };
}

/** Size of one piece of a ranged fetch. The web view hands a response body to the page in small pieces and the page
 * stops for a long time at the end of a large one; pieces of this size keep it answering while the SoundFont comes. */
export const FETCH_PIECE_BYTES = 512 * 1024;

const totalOf = (res) => {
  const m = /^bytes \d+-\d+\/(\d+)$/.exec(res.headers?.get?.('content-range') ?? '');
  return m ? Number(m[1]) : null;
};

/** A piece as a buffer of its own, so that it can be handed over rather than copied. */
const ownBuffer = (view) =>
  view.byteOffset === 0 && view.byteLength === view.buffer.byteLength ? view.buffer : view.slice().buffer;

/*
 * A download is `{ total, pieces }`: the file's size (null when the server does not say) and an async iterable of
 * the file's bytes in order, as ArrayBuffers of their own. The page hands each piece on and keeps none.
 */

/**
 * Fetches `url` as a run of byte ranges from `from` on, one piece asked once the one before was taken. A server
 * that ignores ranges (200 with the whole body) gives one piece. Rejects with `missing(url)` when the file is not
 * there; the pieces fail when a later range is refused or not the one asked for. `onProgress(bytesRead, total)`
 * hears of each piece.
 */
export async function fetchRangePieces(
  fetchFn,
  url,
  missing,
  piece = FETCH_PIECE_BYTES,
  onProgress = () => {},
  from = 0,
) {
  const get = (first, last) => fetchFn(url, { headers: { Range: `bytes=${first}-${last}` } });
  const first = await get(from, from + piece - 1);
  if (!first?.ok && first?.status !== 416) throw missing(url);
  if (first.status === 416) return { total: from, pieces: [] }; // nothing left (an empty file has no byte to ask for)
  const total = first.status === 206 ? totalOf(first) : null;
  if (total === null) {
    if (from > 0) throw new Error(`SoundFont read failed: ${url}`);
    const whole = await first.arrayBuffer();
    onProgress(whole.byteLength, whole.byteLength);
    return { total: whole.byteLength, pieces: [whole] };
  }
  async function* pieces() {
    let at = from;
    for (let res = first; ;) {
      const bytes = await res.arrayBuffer();
      if (bytes.byteLength === 0 || at + bytes.byteLength > total) throw new Error(`SoundFont read failed: ${url}`);
      at += bytes.byteLength;
      onProgress(at, total);
      yield bytes;
      if (at >= total) return;
      res = await get(at, Math.min(at + piece, total) - 1);
      if (res?.status !== 206 || totalOf(res) !== total) throw new Error(`SoundFont read failed: ${url}`);
    }
  }
  return { total, pieces: pieces() };
}

/** The same as fetchRangePieces from the start, joined into one ArrayBuffer (for files the page keeps whole). */
export async function fetchInRanges(fetchFn, url, missing, piece = FETCH_PIECE_BYTES, onProgress = () => {}) {
  const { total, pieces } = await fetchRangePieces(fetchFn, url, missing, piece, onProgress);
  const got = [];
  for await (const bytes of pieces) got.push(bytes);
  if (got.length === 1) return got[0];
  const out = new Uint8Array(total);
  let at = 0;
  for (const bytes of got) {
    out.set(new Uint8Array(bytes), at);
    at += bytes.byteLength;
  }
  return out.buffer;
}

/**
 * Fetches `url` as one body, in the pieces the web view hands over. The body is read as it comes, whether or not its
 * pieces are taken yet: a body left unread piles up in the web view, which then hands it over in one piece as large
 * as the pile. `onProgress(bytesRead, total)` hears of each piece (total 0 when the body's length is not known).
 * Rejects with `missing(url)` on an error status; the pieces fail when the body is longer or shorter than it said.
 * `resume(at, error)`, when given, is asked for the rest of the file (a download) when the body breaks off after `at`
 * bytes.
 */
export async function fetchBodyPieces(fetchFn, url, missing, onProgress = () => {}, resume = null) {
  const res = await fetchFn(url);
  if (!res?.ok) throw missing(url);
  const said = Number(res.headers?.get?.('content-length'));
  const total = Number.isSafeInteger(said) && said >= 0 && res.headers?.get?.('content-length') ? said : null;
  const reader = res.body?.getReader?.();
  if (!reader) {
    const whole = await res.arrayBuffer();
    onProgress(whole.byteLength, whole.byteLength);
    return { total: whole.byteLength, pieces: [whole] };
  }
  const read = { queue: [], at: 0, ended: false, failure: null, wake: () => {} };
  const pump = async () => {
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (total !== null && read.at + value.byteLength > total) throw new Error(`SoundFont read failed: ${url}`);
        read.at += value.byteLength;
        read.queue.push(ownBuffer(value));
        onProgress(read.at, total ?? 0);
        read.wake();
      }
      if (total !== null && read.at !== total) throw new Error(`SoundFont read failed: ${url}`);
    } catch (error) {
      read.failure = error;
    }
    read.ended = true;
    read.wake();
  };
  pump();
  async function* pieces() {
    for (;;) {
      if (read.queue.length) yield read.queue.shift();
      else if (read.ended) break;
      else await new Promise((resolve) => (read.wake = resolve));
    }
    if (!read.failure) return;
    if (!resume) throw read.failure;
    const rest = await resume(read.at, read.failure);
    if (rest.total !== total) throw new Error(`SoundFont read failed: ${url}`, { cause: read.failure });
    yield* rest.pieces;
  }
  return { total, pieces: pieces() };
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
 * the page), else the host's asset URL, else the relative path without a host. The listener's body is read in a
 * worker, which hands it to the synthesizer without the page's thread; where no worker can be had (reported once),
 * the page reads it. A failed fetch through the listener is reported and the bytes (the rest of them, when it broke
 * off) come through the asset URL. `onProgress(bytesRead,
 * total)` follows the download; `pace()`, when given, is awaited before each range of the worker's read after the
 * first (see fetchInWorker).
 */
export function createSoundFontSource(win, fetchFn = (...a) => win.fetch(...a), onProgress = () => {}, pace = null) {
  let cached = null;
  let viaListener = null; // { url, fallback } once the listener gave a URL
  async function resolve() {
    const host = win.__HOST__;
    const resolveResource = host?.path?.resolveResource;
    const convert = host?.core?.convertFileSrc;
    if (typeof resolveResource !== 'function' || typeof convert !== 'function') return __TV_SF2_REL;
    let abs;
    try {
      abs = await resolveResource(__TV_SF2_REL);
    } catch {
      /* without a host the relative path is served as it is */
      return __TV_SF2_REL;
    }
    const asset = (abs && convert(abs)) || __TV_SF2_REL;
    const url = await listenerUrl(win, abs);
    if (!url) return asset;
    viaListener = { url, fallback: asset };
    return url;
  }
  const missing = (u) => new Error(`SoundFont introuvable: ${u}`);
  const inRanges = (url, from = 0) => fetchRangePieces(fetchFn, url, missing, FETCH_PIECE_BYTES, onProgress, from);
  return {
    url() {
      if (!cached) cached = resolve();
      return cached;
    },
    /** The download of the file at `url`: read in a worker (see fetchInWorker) or by the page (fetchBodyPieces). */
    async fetchPieces(url) {
      if (url !== viaListener?.url) return inRanges(url);
      const { fallback } = viaListener;
      const resume = (at, error) => {
        report('SoundFont through the loopback listener', error);
        return inRanges(fallback, at);
      };
      try {
        return await fetchInWorker(win, url, missing, onProgress, resume, pace);
      } catch (error) {
        if (!(error instanceof WorkerFailure)) return resume(0, error);
        report('SoundFont read in a worker', error);
      }
      try {
        return await fetchBodyPieces(fetchFn, url, missing, onProgress, resume);
      } catch (error) {
        return resume(0, error);
      }
    },
  };
}
