// The synthesizer's worklet as the page loads it: the bundled FluidSynth build and the synthesizer library's worklet
// script, run in a scope of their own that stands for the worklet's global scope. `extra` module texts run after
// them, as the page adds its own modules. Every Float32Array made in the scope is counted (`scope.made.views`).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import vm from 'node:vm';

const dir = dirname(dirname(createRequire(import.meta.url).resolve('js-synthesizer')));
const SCRIPTS = ['externals/libfluidsynth-2.3.0-with-libsndfile.js', 'dist/js-synthesizer.worklet.min.js'].map((file) =>
  readFileSync(join(dir, file), 'utf8'),
);

export async function realWorklet(extra = [], sampleRate = 48000) {
  const made = { views: 0 };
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
  scope.made = made;
  scope.globalThis = scope;
  scope.AudioWorkletGlobalScope = scope;
  scope.AudioWorkletProcessor = class {};
  scope.registerProcessor = () => {};
  vm.createContext(scope);
  const Base = vm.runInContext('Float32Array', scope);
  scope.Float32Array = class extends Base {
    constructor(...args) {
      super(...args);
      made.views += 1;
    }
  };
  for (const source of [...SCRIPTS, ...extra]) vm.runInContext(source, scope);
  const wasm = scope.wasmModule;
  if (!wasm.calledRun) await new Promise((resolve) => scope.addOnPostRun(resolve));
  return { scope, wasm, made, JSSynth: scope.JSSynth };
}
