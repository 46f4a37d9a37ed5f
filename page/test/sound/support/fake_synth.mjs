// A recording synthesizer proxy, a hand-stepped clock tied to a fake audio context, and an engine built on them.
import { createSoundFontEngine } from '../../../src/sound/sf_engine.js';

export const SYNTH_OPS = [
  'midiNoteOn',
  'midiNoteOff',
  'midiControl',
  'midiProgramChange',
  'midiPitchBend',
  'midiPitchWheelSensitivity',
  'midiAllNotesOff',
  'midiAllSoundsOff',
  'setGain',
];

export class FakeSynth {
  constructor(ctx) {
    this.calls = [];
    this.closed = false;
    this.loaded = [];
    // The synthesizer's node is an audio worklet node: it has a port to the worklet. As in the library, the node and
    // the port's messaging are fields of the synthesizer and `node` reads the field.
    this._node = ctx.createGain();
    this._node.port = {
      closed: false,
      close() {
        this.closed = true;
      },
    };
    this._messaging = { port: this._node.port };
    for (const op of SYNTH_OPS) this[op] = (...args) => this.calls.push([op, ...args]);
  }
  get node() {
    return this._node;
  }
  async loadSFont(bytes) {
    this.loaded.push(bytes);
    return this.loaded.length;
  }
  close() {
    this.closed = true;
  }
  of(op, ch) {
    return this.calls.filter((c) => c[0] === op && (ch === undefined || c[1] === ch));
  }
  clear() {
    this.calls = [];
  }
}

export const flush = () => new Promise((resolve) => setImmediate(resolve));

/** Timers in ms that run only when the test advances time; the context's clock follows. */
export class FakeClock {
  constructor(ctx) {
    this.ctx = ctx;
    this.now = 0;
    this.timers = new Map();
    this.nextId = 1;
  }
  setTimeout(fn, ms = 0) {
    const id = this.nextId;
    this.nextId += 1;
    this.timers.set(id, { at: this.now + ms, fn, id });
    return id;
  }
  clearTimeout(id) {
    this.timers.delete(id);
  }
  setTime(ms) {
    this.now = ms;
    if (this.ctx) this.ctx.currentTime = ms / 1000;
  }
  async advance(ms) {
    const end = this.now + ms;
    await flush();
    for (;;) {
      const due = [...this.timers.values()].filter((t) => t.at <= end).sort((a, b) => a.at - b.at || a.id - b.id)[0];
      if (!due) break;
      this.timers.delete(due.id);
      this.setTime(due.at);
      due.fn();
      await flush();
    }
    this.setTime(end);
  }
}

/** A download of `bytes` (an ArrayBuffer) as the SoundFont source gives one, in one piece. */
export const downloadOf = (bytes) => ({ total: bytes.byteLength, pieces: [bytes] });

/** A library's `loadSoundFont` over a synthesizer's own `loadSFont`: the pieces joined, then loaded whole. */
export async function loadJoined(synth, { total, pieces }) {
  const whole = new Uint8Array(total);
  let at = 0;
  for await (const piece of pieces) {
    whole.set(new Uint8Array(piece), at);
    at += piece.byteLength;
  }
  return synth.loadSFont(whole.buffer);
}

/** An engine over fake parts; `over` replaces any of its dependencies. */
export function makeEngine(ctx, clock, over = {}) {
  const synths = [];
  const fetched = [];
  const env = { kind: 'alto', mixer: null, piano: null, echo: [] };
  const deps = {
    library: {
      available: () => true,
      create: async (c) => {
        const s = new FakeSynth(c);
        synths.push(s);
        return { synth: s, node: s.node };
      },
      loadSoundFont: loadJoined,
    },
    soundFont: {
      url: async () => 'assets/soundfonts/FluidR3_GM.sf2',
      fetchPieces: async (url) => {
        fetched.push(url);
        return downloadOf(new ArrayBuffer(8));
      },
    },
    clock,
    selectedKind: () => env.kind,
    mixerState: () => env.mixer,
    pianoTracks: () => env.piano,
    killEchoTails: (reason) => env.echo.push(reason),
    ...over,
  };
  return { engine: createSoundFontEngine(deps), synths, fetched, env };
}
