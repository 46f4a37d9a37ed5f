// The synthesizer's worklet with the SoundFont inbox, installed from its module text as the worklet runs it: its
// scope holding the inbox, its synthesizer recording loads (their bytes, and the buffers it was given), and the page's
// proxy of it.
import { inboxModuleSource } from '../../../src/sound/sf_inbox.js';

export function inboxWorklet({ refuse = null } = {}) {
  const scope = {};
  new Function('AudioWorkletGlobalScope', inboxModuleSource())(scope);
  const loaded = [];
  const files = [];
  const inner = {
    async loadSFont(bin) {
      files.push(bin);
      if (refuse) throw new Error(refuse);
      loaded.push([...new Uint8Array(bin)]);
      return loaded.length;
    },
  };
  // The proxy's callFunction: the worklet looks the function up by name and calls it with its synthesizer.
  const synth = { callFunction: async (name, param) => scope[name](inner, param) };
  return { synth, loaded, files, scope };
}
