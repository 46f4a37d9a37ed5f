// Synthesizer calls handed to the worklet in batches, each call stamped with its time on the audio clock, and the
// worklet's runner that makes each call when the synthesizer renders that time. A scheduler tick hands its notes
// over at once, so the page posts one message per tick instead of one per call and no timer waits for a note.
import { report } from '../core/report.js';

/** The function the worklet's global scope offers to the synthesizer's `callFunction`. */
export const BATCH_FUNCTION = 'tvSynthBatch';

/** The synthesizer operations a batch may carry. */
export const BATCH_OPS = [
  'midiNoteOn',
  'midiNoteOff',
  'midiControl',
  'midiPitchBend',
  'midiPitchWheelSensitivity',
  'midiProgramChange',
  'midiAllNotesOff',
  'midiAllSoundsOff',
];

/**
 * Installs the runner as `host[name]`, where the synthesizer's worklet looks functions up (its global scope's
 * interface object); `scope` is the worklet's global scope (its clock). Runs inside the worklet. A batch is
 * `{ clear, quiet, events: [[time, op, ...args], ...] }`: `clear` drops every call still waiting; the events join the
 * waiting calls in time order (calls of one time keep their order) and each is made before the synthesizer renders
 * the block nearest its time. A call due already is made before the next block. `quiet` true makes the synthesizer
 * render silence without computing it and make no call (the calls wait, the voices stand still) until a batch with
 * `quiet` false: its context can then change state without meeting a busy render.
 */
export function installBatchRunner(scope, name, ops, host = scope) {
  const allowed = new Set(ops);
  const waiting = new WeakMap();
  const quiet = new WeakSet();
  function queueOf(synth) {
    let queue = waiting.get(synth);
    if (queue) return queue;
    queue = [];
    waiting.set(synth, queue);
    const render = synth.render.bind(synth);
    synth.render = (out) => {
      if (quiet.has(synth)) {
        for (let i = 0; i < (out?.length ?? 0); i += 1) out[i].fill(0);
        return undefined;
      }
      const frames = out?.[0]?.length ?? 128;
      const until = scope.currentTime + frames / scope.sampleRate / 2;
      let due = 0;
      while (due < queue.length && queue[due][0] < until) due += 1;
      // Most blocks have no call due: they make nothing (this runs for every block, 375 times a second, and the
      // worklet's script engine collects its garbage late).
      if (due > 0) {
        for (const [, op, ...args] of queue.splice(0, due)) {
          try {
            synth[op](...args);
          } catch (error) {
            scope.console?.warn?.(`synthesizer batch ${op} failed: ${error?.message ?? error}`);
          }
        }
      }
      return render(out);
    };
    return queue;
  }
  host[name] = (synth, batch) => {
    const queue = queueOf(synth);
    if (batch?.quiet === true) quiet.add(synth);
    if (batch?.quiet === false) quiet.delete(synth);
    if (batch?.clear) queue.length = 0;
    const events = Array.isArray(batch?.events) ? batch.events : [];
    const fresh = events.filter(
      (e) => Array.isArray(e) && Number.isFinite(e[0]) && allowed.has(e[1]) && typeof synth[e[1]] === 'function',
    );
    if (!fresh.length) return;
    queue.push(...fresh);
    queue.sort((a, b) => a[0] - b[0]);
  };
}

/**
 * Runs inside the worklet, before the synthesizer library's scripts (`scope` its global scope, `host` where the
 * library and its wasm module put their objects): once the library registers its processor, every block is rendered
 * without making anything. The library's render makes two views over the wasm heap for each block and its processor a
 * status message (posted for the page, which reads none): 375 blocks a second, garbage that the worklet's script
 * engine collects only after many minutes while it holds the SoundFont. Its synthesizers render here into a buffer
 * of their own, through views kept until the heap grows (its memory is then a new buffer, and a view over the old one
 * reads nothing), and its processor only renders. The page's calls still get their answers.
 */
export function renderWithoutGarbage(scope, host = scope) {
  const register = scope.registerProcessor;
  if (typeof register !== 'function') return;
  function heapRender(wasm, synth) {
    let frames = 0;
    let at = 0;
    let heap = null;
    let left = null;
    let right = null;
    return (out) => {
      const n = out[0].length;
      if (n !== frames) {
        if (at) wasm._free(at);
        at = wasm._malloc(8 * n);
        frames = n;
        heap = null;
      }
      wasm._fluid_synth_write_float(synth.getRawSynthesizer(), n, at, 0, 1, at + 4 * n, 0, 1);
      if (wasm.HEAPU8.buffer !== heap) {
        heap = wasm.HEAPU8.buffer;
        left = new Float32Array(heap, at, n);
        right = new Float32Array(heap, at + 4 * n, n);
      }
      out[0].set(left);
      if (out.length > 1) out[1].set(right);
      synth.isPlayerPlaying(); // as the library's render: its file player's run ends once the player stopped
    };
  }
  function takeOver(Processor) {
    const wasm = host.wasmModule;
    const Synthesizer = host.JSSynth?.Synthesizer;
    if (
      typeof wasm?._fluid_synth_write_float !== 'function' ||
      typeof Synthesizer?.prototype?.render !== 'function' ||
      typeof Processor?.prototype?.process !== 'function'
    ) {
      scope.console?.warn?.('synthesizer worklet: its render is not the one known, blocks render as the library does');
      return;
    }
    const renders = new WeakMap();
    Synthesizer.prototype.render = function render(out) {
      let own = renders.get(this);
      if (!own) renders.set(this, (own = heapRender(wasm, this)));
      own(out);
    };
    Processor.prototype.process = function process(inputs, outputs) {
      this.synth?.render(outputs[0]);
      return true;
    };
  }
  scope.registerProcessor = function registerProcessor(name, Processor) {
    if (name === 'js-synthesizer') takeOver(Processor);
    return register.call(scope, name, Processor);
  };
}

/**
 * Runs inside the worklet: the synthesizer's processor posts its status (whether voices sound, whether its own file
 * player plays) to the page after every block, 375 messages a second. The page reads neither (it never asks the
 * synthesizer's isPlaying or isPlayerPlaying: its player and its notes keep their own state), and each message is
 * work for the worklet's thread inside its render and for the page's (the web view routes it between processes).
 * Every such status is dropped here; the synthesizer's answers to calls go as before.
 */
export function dropStatusPosts(Port) {
  const proto = Port?.prototype;
  if (!proto || proto.tvStatusDropped) return;
  proto.tvStatusDropped = true;
  const post = proto.postMessage;
  proto.postMessage = function postMessage(message, ...rest) {
    if (message?.id === -1 && message.method === 'updateStatus') return undefined;
    return post.call(this, message, ...rest);
  };
}

/** The worklet module that installs the runner; added before the synthesizer's own scripts. */
export function batchModuleSource() {
  const args = `globalThis, ${JSON.stringify(BATCH_FUNCTION)}, ${JSON.stringify(BATCH_OPS)}, AudioWorkletGlobalScope`;
  return [
    `(${installBatchRunner.toString()})(${args});`,
    `(${renderWithoutGarbage.toString()})(globalThis, AudioWorkletGlobalScope);`,
    `(${dropStatusPosts.toString()})(globalThis.MessagePort);`,
  ].join('\n');
}

/** Adds the runner to the context's worklet; answers false (reported once) when the context refuses it. */
export async function addBatchRunner(win, ctx) {
  let url = null;
  try {
    url = win.URL.createObjectURL(new win.Blob([batchModuleSource()], { type: 'text/javascript' }));
    await ctx.audioWorklet.addModule(url);
    return true;
  } catch (error) {
    report('synthesizer batch runner', error);
    return false;
  } finally {
    if (url) win.URL.revokeObjectURL(url);
  }
}

/**
 * The page's side: calls stamped with a time gather in an outbox, sent as one batch at the end of the task that
 * made them (a scheduler tick hands all its notes over in one task). `clear()` drops the outbox and the calls the
 * worklet still holds. `quiet(on)` sends the outbox, then turns the worklet's quiet on or off; it answers the
 * synthesizer's promise, which resolves once the worklet took it. `view(clock)` is a synthesizer-like object whose
 * calls (made as its methods) are stamped with `clock.currentTime` at the call.
 */
export function createSynthBatch(synth, queueTask = (fn) => queueMicrotask(fn)) {
  let events = [];
  let clearFirst = false;
  let queued = false;
  let sent = false;
  function send() {
    queued = false;
    if (!events.length && !clearFirst) return;
    const batch = { clear: clearFirst, events: events.sort((a, b) => a[0] - b[0]) };
    events = [];
    clearFirst = false;
    sent = true;
    try {
      synth.callFunction(BATCH_FUNCTION, batch)?.catch?.((error) => report('synthesizer batch', error));
    } catch (error) {
      report('synthesizer batch', error);
    }
  }
  function later() {
    if (queued) return;
    queued = true;
    queueTask(send);
  }
  function add(time, op, ...args) {
    events.push([time, op, ...args]);
    later();
  }
  // A note handed over makes a view: the calls are made once per batch, a view holds only its clock.
  const stamping = {};
  for (const op of BATCH_OPS) {
    stamping[op] = function stamp(...args) {
      add(this.clock.currentTime, op, ...args);
    };
  }
  return {
    add,
    flush: send,
    clear() {
      events = [];
      if (!sent) return;
      clearFirst = true;
      send();
    },
    quiet(on) {
      send();
      return synth.callFunction(BATCH_FUNCTION, { clear: false, quiet: on, events: [] });
    },
    view: (clock) => Object.assign(Object.create(stamping), { clock }),
  };
}
