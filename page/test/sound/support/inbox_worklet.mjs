// The synthesizer's worklet with the SoundFont inbox, installed from its module text as the worklet runs it: its
// scope holding the inbox and the synthesizer library's module (its file system and the synthesizer's load, recording
// what was loaded and every buffer a file held), and the page's proxy of it.
import { inboxModuleSource } from '../../../src/sound/sf_inbox.js';

const RAW_SYNTH = 7;

export function inboxWorklet({ refuse = null } = {}) {
  const scope = {};
  new Function('AudioWorkletGlobalScope', inboxModuleSource())(scope);
  const loaded = [];
  const files = new Map();
  const held = [];
  // As the library's module: a file written takes the caller's bytes only when it may own them, else a copy of them.
  scope.wasmModule = {
    FS: {
      writeFile(path, data, { canOwn = false } = {}) {
        const kept = canOwn ? data : data.slice();
        files.set(path, kept);
        held.push(kept.buffer);
      },
      unlink(path) {
        if (!files.delete(path)) throw new Error(`no file ${path}`);
      },
    },
    ccall(name, returns, types, [raw, path]) {
      if (raw !== RAW_SYNTH) throw new Error('not the synthesizer');
      if (name === 'fluid_synth_error') return refuse;
      if (name !== 'fluid_synth_sfload') throw new Error(`no function ${name}`);
      if (refuse) return -1;
      loaded.push([...files.get(path)]);
      return loaded.length;
    },
  };
  const inner = { getRawSynthesizer: () => RAW_SYNTH };
  // The proxy's callFunction: the worklet looks the function up by name and calls it with its synthesizer.
  const synth = { callFunction: async (name, param) => scope[name](inner, param) };
  return { synth, loaded, files, held, scope };
}
