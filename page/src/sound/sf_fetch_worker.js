// The SoundFont's body read in a dedicated worker. The web view hands a response body to the thread that reads it,
// and on the page's thread 148 MB held it for seconds while the page started. The worker reads the body from the
// loopback listener and moves each piece straight into the synthesizer's inbox port (see sf_inbox.js), so the page
// only hears the head, a progress figure per percent and the end.
//
// The page and the worker talk in these messages:
//   page → worker  { url }                 read this URL
//   worker → page  { head: true, total }   the answer came (total: its length, null when not said)
//                  { missing: status } | { failed: text }   no body (an error status, a network error)
//                  { progress: bytesRead }
//   page → worker  { port } | { relay: true }   where the pieces go: the inbox port, or the page itself
//   worker → page  { bytes } (relay only), then { ended: true, at, error?, port? } with the port handed back
import { report } from '../core/report.js';
import { markStep } from '../core/step_marks.js';

/** The worker's program; runs in the worker's global scope (`scope`), so it uses nothing from outside itself. */
export function soundFontWorkerMain(scope) {
  const read = { at: 0, told: 0, queue: [], end: null };
  let sink = null; // the inbox port, or the scope itself when the page relays
  const own = (view) =>
    view.byteOffset === 0 && view.byteLength === view.buffer.byteLength ? view.buffer : view.slice().buffer;
  const flush = () => {
    if (!sink) return;
    while (read.queue.length) {
      const bytes = read.queue.shift();
      sink.postMessage({ bytes }, [bytes]);
    }
    if (!read.end) return;
    const port = sink === scope ? [] : [sink];
    scope.postMessage({ ended: true, at: read.at, error: read.end.error, port: port[0] }, port);
    sink = null;
  };
  async function fetchBody(url) {
    let res;
    try {
      res = await scope.fetch(url);
    } catch (error) {
      scope.postMessage({ failed: String(error?.message ?? error) });
      return;
    }
    if (!res?.ok) {
      scope.postMessage({ missing: res?.status ?? 0 });
      return;
    }
    const said = res.headers.get('content-length');
    const total = said !== null && /^\d+$/.test(said) ? Number(said) : null;
    scope.postMessage({ head: true, total });
    // A figure per percent is all the status pill shows; without a length, one per MB.
    const step = total ? Math.max(1, Math.ceil(total / 100)) : 1 << 20;
    try {
      const reader = res.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (total !== null && read.at + value.byteLength > total) throw new Error(`SoundFont read failed: ${url}`);
        read.at += value.byteLength;
        read.queue.push(own(value));
        if (read.at - read.told >= step) {
          read.told = read.at;
          scope.postMessage({ progress: read.at });
        }
        flush();
      }
      if (total !== null && read.at !== total) throw new Error(`SoundFont read failed: ${url}`);
      read.end = {};
    } catch (error) {
      read.end = { error: String(error?.message ?? error) };
    }
    if (read.told !== read.at) scope.postMessage({ progress: read.at });
    flush();
  }
  scope.onmessage = ({ data }) => {
    if (typeof data?.url === 'string') {
      fetchBody(data.url);
    } else if (data?.port || data?.relay) {
      sink = data.port ?? scope;
      flush();
    }
  };
}

/** The worker's script, as the text of a classic worker. */
export function soundFontWorkerSource() {
  return `(${soundFontWorkerMain.toString()})(self);`;
}

/** A failure of the worker itself (it could not start, or stopped), as opposed to the download it made. */
export class WorkerFailure extends Error {}

/** A worker running the program above, and a stop that ends it and lets its script go. */
function startWorker(win) {
  if (typeof win.Worker !== 'function') throw new WorkerFailure('no Worker in this page');
  const url = win.URL.createObjectURL(new win.Blob([soundFontWorkerSource()], { type: 'text/javascript' }));
  let worker;
  try {
    worker = new win.Worker(url);
  } catch (error) {
    win.URL.revokeObjectURL(url);
    throw new WorkerFailure(`the SoundFont worker did not start: ${error?.message ?? error}`);
  }
  const stop = () => {
    worker.onmessage = null;
    worker.onerror = null;
    worker.terminate();
    win.URL.revokeObjectURL(url);
  };
  return { worker, stop };
}

/** A download whose pieces fail with `failure` at once. */
const failing = (total, failure) => ({
  total,
  pieces: { [Symbol.asyncIterator]: () => ({ next: () => Promise.reject(failure) }) },
});

/**
 * Reads `url` in a worker. Answers once the head came: a download `{ total, deliver(port) }` (see
 * loadSoundFontInPieces) whose bytes never pass the page's thread. Rejects with `missing(url)` on an error status,
 * with the network's error, or with a WorkerFailure when no worker can be had (the caller then reads the body
 * itself). `deliver(port)` moves the pieces to `port` (or, when the port cannot go to the worker, relays them through
 * the page) and answers `{ port, rest }` once all came: the port back, and `rest`, a download of what is left when
 * the body broke off (from `resume(at, error)`), else null.
 * `onProgress(bytesRead, total)` follows the read.
 */
export function fetchInWorker(win, url, missing, onProgress, resume) {
  const { worker, stop: done } = startWorker(win);
  let total = null;
  let delivering = null; // { resolve, reject, relay(bytes) } while the pieces go

  async function deliver(port) {
    const ended = await new Promise((resolve, reject) => {
      delivering = { resolve, reject, relay: (bytes) => port.postMessage({ bytes }, [bytes]) };
      try {
        worker.postMessage({ port }, [port]);
      } catch (error) {
        report('SoundFont port to the worker', error);
        worker.postMessage({ relay: true });
      }
    });
    const back = ended.port ?? port;
    if (ended.error === undefined) return { port: back, rest: null };
    const error = new Error(ended.error);
    const rest = await resume(ended.at, error);
    if (rest.total !== total) {
      return { port: back, rest: failing(total, new Error(`SoundFont read failed: ${url}`, { cause: error })) };
    }
    return { port: back, rest };
  }

  return new Promise((resolve, reject) => {
    worker.onerror = (event) => {
      event?.preventDefault?.();
      const failure = new WorkerFailure(`the SoundFont worker stopped: ${event?.message ?? 'no reason given'}`);
      done();
      if (delivering) delivering.reject(failure);
      else reject(failure);
    };
    worker.onmessage = ({ data }) => {
      if (data?.head) {
        markStep(win, 'SoundFont worker: head');
        total = data.total ?? null;
        resolve({ total, deliver });
      } else if (data?.missing !== undefined) {
        done();
        reject(missing(url));
      } else if (data?.failed !== undefined) {
        done();
        reject(new Error(data.failed));
      } else if (data?.progress !== undefined) {
        onProgress(data.progress, total ?? 0);
      } else if (data?.bytes instanceof ArrayBuffer) {
        delivering?.relay(data.bytes);
      } else if (data?.ended) {
        markStep(win, 'SoundFont worker: body read');
        done();
        delivering?.resolve(data);
      }
    };
    worker.postMessage({ url });
  });
}
