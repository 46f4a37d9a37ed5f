// Where the FluidSynth worklet and the SoundFont come from: the page's own bundled scripts and the resource folder.

/** Bundled beside the page (see page/build.mjs); never fetched from a network. */
export const WORKLET_SCRIPTS = ['assets/fluidsynth/libfluidsynth-2.3.0-with-libsndfile.js',
  'assets/fluidsynth/js-synthesizer.worklet.min.js'];
export const __TV_SF2_REL = 'assets/soundfonts/FluidR3_GM.sf2';

export const getSoundFontPath = () => __TV_SF2_REL;

/** The worklet synthesizer library of the page: the JSSynth global from the script element in the head. */
export function createWorkletLibrary(win) {
  const scriptUrl = (path) => new URL(path, win.document?.baseURI ?? win.location?.href).href;
  return {
    available: () => typeof win.JSSynth?.AudioWorkletNodeSynthesizer === 'function',
    async create(ctx) {
      for (const path of WORKLET_SCRIPTS) await ctx.audioWorklet.addModule(scriptUrl(path));
      const synth = new win.JSSynth.AudioWorkletNodeSynthesizer();
      synth.init(ctx.sampleRate);
      const node = synth.createAudioNode(ctx);
      return { synth, node };
    },
  };
}

/** The host's asset URL of the SoundFont, resolved once; the relative path without a host or on failure. */
export function createSoundFontSource(win, fetchFn = (...a) => win.fetch(...a)) {
  let cached = null;
  async function resolve() {
    const host = win.__HOST__;
    const resolveResource = host?.path?.resolveResource;
    const convert = host?.core?.convertFileSrc;
    if (typeof resolveResource !== 'function' || typeof convert !== 'function') return __TV_SF2_REL;
    try {
      const abs = await resolveResource(__TV_SF2_REL);
      return (abs && convert(abs)) || __TV_SF2_REL;
    } catch {
      return __TV_SF2_REL;
    }
  }
  return {
    url() {
      if (!cached) cached = resolve();
      return cached;
    },
    async fetchBytes(url) {
      const res = await fetchFn(url);
      if (!res?.ok) throw new Error(`SoundFont introuvable: ${url}`);
      return res.arrayBuffer();
    },
  };
}
