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
 * Synthesizer calls in time order in one flat buffer of numbers, five a call: its time, its operation and argument
 * count (`operation * 4 + count`) and up to three arguments. A call goes after the calls of its time already there.
 * Nothing is made per call: the buffer is reused and doubles when full. Used on both sides of the batch (it runs
 * inside the worklet too: it may use nothing from outside itself).
 */
export function createCallQueue() {
  const STRIDE = 5;
  let buf = new Float64Array(STRIDE * 64);
  let head = 0; // offset of the first waiting call
  let end = 0; // offset after the last
  function room() {
    const live = end - head;
    if (live + STRIDE > buf.length / 2) {
      const bigger = new Float64Array(buf.length * 2);
      bigger.set(buf.subarray(head, end));
      buf = bigger;
    } else {
      buf.copyWithin(0, head, end);
    }
    head = 0;
    end = live;
  }
  return {
    STRIDE,
    get size() {
      return (end - head) / STRIDE;
    },
    push(time, code, a, b, c) {
      if (end + STRIDE > buf.length) room();
      let at = end;
      while (at > head && buf[at - STRIDE] > time) at -= STRIDE;
      if (at < end) buf.copyWithin(at + STRIDE, at, end);
      buf[at] = time;
      buf[at + 1] = code;
      buf[at + 2] = a;
      buf[at + 3] = b;
      buf[at + 4] = c;
      end += STRIDE;
    },
    /** Hands each call due before `until` to `make(code, a, b, c)`, in time order, and drops it. */
    runUntil(until, make) {
      while (head < end && buf[head] < until) {
        const at = head;
        head += STRIDE;
        make(buf[at + 1], buf[at + 2], buf[at + 3], buf[at + 4]);
      }
      if (head === end) head = end = 0;
    },
    /** The waiting calls as a buffer of their own; the queue is empty after. */
    take() {
      const out = buf.slice(head, end);
      head = end = 0;
      return out;
    },
    clear() {
      head = end = 0;
    },
  };
}

/**
 * Installs the runner as `host[name]`, where the synthesizer's worklet looks functions up (its global scope's
 * interface object); `scope` is the worklet's global scope (its clock). Runs inside the worklet. A batch is
 * `{ clear, quiet, events }`, its events a Float64Array laid out as `createCallQueue` holds them, `ops[operation]`
 * naming each call's method: `clear` drops every call still waiting; the events join the waiting calls in time order
 * (calls of one time keep their order) and each is made before the synthesizer renders the block nearest its time. A
 * call due already is made before the next block. `quiet` true makes the synthesizer render silence without
 * computing it and make no call (the calls wait, the voices stand still) until a batch with `quiet` false: its
 * context can then change state without meeting a busy render. Neither a batch's calls nor a block make any object.
 */
export function installBatchRunner(scope, name, ops, host = scope, makeQueue = createCallQueue) {
  const waiting = new WeakMap();
  const quiet = new WeakSet();
  function queueOf(synth) {
    let queue = waiting.get(synth);
    if (queue) return queue;
    queue = makeQueue();
    waiting.set(synth, queue);
    const render = synth.render.bind(synth);
    const make = (code, a, b, c) => {
      const op = ops[code >> 2];
      try {
        switch (code & 3) {
          case 0:
            synth[op]();
            break;
          case 1:
            synth[op](a);
            break;
          case 2:
            synth[op](a, b);
            break;
          default:
            synth[op](a, b, c);
        }
      } catch (error) {
        scope.console?.warn?.(`synthesizer batch ${op} failed: ${error?.message ?? error}`);
      }
    };
    synth.render = (out) => {
      if (quiet.has(synth)) {
        for (let i = 0; i < (out?.length ?? 0); i += 1) out[i].fill(0);
        return undefined;
      }
      const frames = out?.[0]?.length ?? 128;
      // This runs for every block, 375 times a second, and the worklet's script engine collects its garbage late.
      queue.runUntil(scope.currentTime + frames / scope.sampleRate / 2, make);
      return render(out);
    };
    return queue;
  }
  host[name] = (synth, batch) => {
    const queue = queueOf(synth);
    if (batch?.quiet === true) quiet.add(synth);
    if (batch?.quiet === false) quiet.delete(synth);
    if (batch?.clear) queue.clear();
    const events = batch?.events;
    if (!ArrayBuffer.isView(events)) return;
    const step = queue.STRIDE;
    for (let at = 0; at + step <= events.length; at += step) {
      const code = events[at + 1];
      const op = ops[code >> 2];
      if (!Number.isFinite(events[at]) || !Number.isInteger(code) || code < 0 || typeof synth[op] !== 'function') {
        continue;
      }
      queue.push(events[at], code, events[at + 2], events[at + 3], events[at + 4]);
    }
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
  const names = `${JSON.stringify(BATCH_FUNCTION)}, ${JSON.stringify(BATCH_OPS)}`;
  const args = `globalThis, ${names}, AudioWorkletGlobalScope, ${createCallQueue.toString()}`;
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
 * calls (made as its methods) are stamped with `clock.currentTime` at the call. A call makes nothing: the outbox is
 * one reused buffer, and each batch posts a copy of its part.
 */
export function createSynthBatch(synth, queueTask = (fn) => queueMicrotask(fn)) {
  const outbox = createCallQueue();
  let clearFirst = false;
  let queued = false;
  let sent = false;
  function send() {
    queued = false;
    if (!outbox.size && !clearFirst) return;
    const batch = { clear: clearFirst, events: outbox.take() };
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
  /** Stamps operation `op` (its index in BATCH_OPS) at `time`; arguments left out are not passed on. */
  function add(time, op, a, b, c) {
    const count = c !== undefined ? 3 : b !== undefined ? 2 : a !== undefined ? 1 : 0;
    outbox.push(time, op * 4 + count, a ?? 0, b ?? 0, c ?? 0);
    later();
  }
  // A note handed over makes a view: the calls are made once per batch, a view holds only its clock.
  const stamping = {};
  BATCH_OPS.forEach((name, op) => {
    stamping[name] = function stamp(a, b, c) {
      add(this.clock.currentTime, op, a, b, c);
    };
  });
  return {
    flush: send,
    clear() {
      outbox.clear();
      if (!sent) return;
      clearFirst = true;
      send();
    },
    quiet(on) {
      send();
      return synth.callFunction(BATCH_FUNCTION, { clear: false, quiet: on });
    },
    view: (clock) => Object.assign(Object.create(stamping), { clock }),
  };
}
