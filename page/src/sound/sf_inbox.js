// The SoundFont reaches the synthesizer's worklet in the pieces the web view hands the page, each moved (transferred)
// to the worklet as it comes, so that the page's thread never builds or copies the whole file: the worklet joins the
// pieces and loads them into its synthesizer. The pieces go through a port of their own, handed to the worklet with
// the synthesizer's `callFunction`; the worklet answers `{ id }` (the loaded SoundFont) or `{ error }` on that port.
import { markStep } from '../core/step_marks.js';

/** The function the worklet's global scope offers to the synthesizer's `callFunction`. */
export const INBOX_FUNCTION = 'tvSoundFontInbox';

/**
 * Installs the inbox as `host[name]` (the worklet's global scope's interface object, where the synthesizer looks
 * functions up). Runs inside the worklet. Called with `{ port, total }`; then the port carries `{ bytes }` pieces in
 * order, `{ end: true }` once all came (the worklet loads them and answers), or `{ abort: true }` (it drops them).
 * `total` (when known) sizes the joined file at once; a body longer or shorter than it answers an error.
 */
export function installSoundFontInbox(host, name) {
  // The worklet's script engine collects only as it allocates, and a worklet at rest (or suspended) allocates nothing:
  // a piece or a file left to the collector can stay in memory for the whole session. Each is let go at once instead
  // (an engine without ArrayBuffer's transfer leaves it to its collector).
  const release = (buffer) => {
    if (typeof buffer.transfer === 'function') buffer.transfer(0);
  };
  // The synthesizer library's loadSFont copies the file into the library's file system before reading it, and that
  // copy would be left to the collector too. The file goes into the file system as it is (owned, not copied), the
  // synthesizer reads it from there as loadSFont has it do, and the file is removed.
  const loadFile = (synth, bytes) => {
    const lib = host.wasmModule;
    const path = `/tv-soundfont-${Date.now()}.sf2`;
    lib.FS.writeFile(path, new Uint8Array(bytes), { canOwn: true });
    try {
      const raw = synth.getRawSynthesizer();
      const id = lib.ccall('fluid_synth_sfload', 'number', ['number', 'string', 'number'], [raw, path, 1]);
      if (id === -1) throw new Error(lib.ccall('fluid_synth_error', 'string', ['number'], [raw]));
      return id;
    } finally {
      lib.FS.unlink(path);
    }
  };
  host[name] = (synth, { port, total }) => {
    const sized = Number.isSafeInteger(total) && total >= 0;
    let whole = sized ? new Uint8Array(total) : null;
    let parts = sized ? null : [];
    let at = 0;
    const finish = (answer) => {
      whole = null;
      parts = null;
      if (answer) port.postMessage(answer);
      port.close();
    };
    port.onmessage = ({ data }) => {
      if (data?.abort) {
        finish(null);
      } else if (data?.bytes instanceof ArrayBuffer) {
        if (!whole && !parts) return;
        const piece = new Uint8Array(data.bytes);
        if (whole && at + piece.byteLength > whole.byteLength) {
          finish({ error: `SoundFont longer than its ${total} bytes` });
          return;
        }
        if (whole) whole.set(piece, at);
        else parts.push(piece);
        at += piece.byteLength;
        if (whole) release(data.bytes);
      } else if (data?.end) {
        if (!whole && !parts) return;
        if (whole && at !== whole.byteLength) {
          finish({ error: `SoundFont ended after ${at} of its ${total} bytes` });
          return;
        }
        if (!whole) {
          whole = new Uint8Array(at);
          let to = 0;
          for (const piece of parts) {
            whole.set(piece, to);
            to += piece.byteLength;
            release(piece.buffer);
          }
        }
        const bytes = whole.buffer;
        whole = null;
        parts = null;
        Promise.resolve()
          .then(() => loadFile(synth, bytes))
          .finally(() => release(bytes))
          .then(
            (id) => finish({ id }),
            (error) => finish({ error: String(error?.message ?? error) }),
          );
      }
    };
  };
}

/** The worklet module that installs the inbox; added beside the synthesizer's own scripts. */
export function inboxModuleSource() {
  return `(${installSoundFontInbox.toString()})(AudioWorkletGlobalScope, ${JSON.stringify(INBOX_FUNCTION)});`;
}

/** Adds the inbox to the context's worklet; a refusal rejects (the SoundFont cannot load without it). */
export async function addSoundFontInbox(win, ctx) {
  const url = win.URL.createObjectURL(new win.Blob([inboxModuleSource()], { type: 'text/javascript' }));
  try {
    await ctx.audioWorklet.addModule(url);
  } finally {
    win.URL.revokeObjectURL(url);
  }
}

/**
 * The page's side: hands the download to the worklet of `synth` and answers the loaded SoundFont's id. A download is
 * `{ total, pieces }` (pieces: an async iterable of ArrayBuffers of their own, in order), each piece transferred from
 * the page as it comes; or `{ total, deliver(port) }`, which moves the pieces to the port itself, off the page's
 * thread, and answers `{ port, rest }`: the port back and a download of what is still to come (or null).
 * Rejects with the worklet's error, or the download's: the worklet then drops what it had.
 */
export async function loadSoundFontInPieces(win, synth, { total, pieces, deliver }) {
  const { port1, port2 } = new win.MessageChannel();
  let port = port1;
  try {
    await synth.callFunction(INBOX_FUNCTION, { port: port2, total });
    markStep(win, 'SoundFont inbox open');
    try {
      let rest = pieces;
      if (deliver) {
        const handed = await deliver(port1);
        port = handed.port;
        rest = handed.rest?.pieces ?? [];
      }
      for await (const bytes of rest) port.postMessage({ bytes }, [bytes]);
    } catch (error) {
      port.postMessage({ abort: true });
      throw error;
    }
    // Set once the port is back: a port's listener does not go with it to a worker.
    const answer = new Promise((resolve) => {
      port.onmessage = (event) => resolve(event.data ?? {});
    });
    port.postMessage({ end: true });
    markStep(win, 'SoundFont inbox: all pieces in');
    const { id, error } = await answer;
    markStep(win, 'SoundFont inbox: loaded by the synthesizer');
    if (error !== undefined) throw new Error(error);
    return id;
  } finally {
    port.onmessage = null;
    port.close();
  }
}
