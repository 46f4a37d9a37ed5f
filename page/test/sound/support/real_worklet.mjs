// The synthesizer's worklet as the page loads it: the bundled FluidSynth build and the synthesizer library's worklet
// script, run in a scope of their own that stands for the worklet's global scope, after the page's own modules
// (`before`, module texts). The processors registered are kept by name (`processors`); a processor's port records
// what it posts and takes messages as the worklet's port does. Every Float32Array made in the scope is counted
// (`made.views`).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import vm from 'node:vm';

const dir = dirname(dirname(createRequire(import.meta.url).resolve('js-synthesizer')));
const SCRIPTS = ['externals/libfluidsynth-2.3.0-with-libsndfile.js', 'dist/js-synthesizer.worklet.min.js'].map((file) =>
  readFileSync(join(dir, file), 'utf8'),
);

/** A MessagePort: an EventTarget with postMessage and start; `posts` holds what was posted, `receive` delivers. */
export class WorkletPort extends EventTarget {
  constructor() {
    super();
    this.posts = [];
  }
  postMessage(message) {
    this.posts.push(message);
  }
  start() {}
  receive(data) {
    this.dispatchEvent(new MessageEvent('message', { data }));
  }
}

export async function realWorklet({ before = [], sampleRate = 48000 } = {}) {
  const made = { views: 0 };
  const processors = {};
  const scope = {
    console,
    WebAssembly,
    TextDecoder,
    TextEncoder,
    setTimeout,
    clearTimeout,
    sampleRate,
    currentTime: 0,
  };
  scope.globalThis = scope;
  scope.AudioWorkletGlobalScope = scope;
  scope.AudioWorkletProcessor = class {
    constructor() {
      this.port = new WorkletPort();
    }
  };
  scope.registerProcessor = (name, Processor) => {
    processors[name] = Processor;
  };
  vm.createContext(scope);
  const Base = vm.runInContext('Float32Array', scope);
  scope.Float32Array = class extends Base {
    constructor(...args) {
      super(...args);
      made.views += 1;
    }
  };
  for (const source of [...before, ...SCRIPTS]) vm.runInContext(source, scope);
  const wasm = scope.wasmModule;
  if (!wasm.calledRun) await new Promise((resolve) => scope.addOnPostRun(resolve));
  return { scope, wasm, made, processors, JSSynth: scope.JSSynth };
}
