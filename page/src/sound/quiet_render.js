// A synthesizer that renders silence without computing it, while its context is suspended or resumed. The web view
// runs the audio graph on the worklet's thread and, when it suspends or resumes a context, waits on the page's
// thread for its audio pipeline; a render still busy at that moment can hold both for good (measured: a worklet that
// computes for 2 ms a block stops the page within 7 to 26 suspend/resume pairs; the same worklet idle around each
// change went 200 pairs without). The engine turns the quiet render on before a suspend and off once the context runs.
import { report } from '../core/report.js';

/** The worklet function's name, reached through the synthesizer's `callFunction`. */
export const QUIET_RENDER = 'tvQuietRender';

/**
 * Inside the worklet: `on` makes `synth` render silence at no cost, off lets it render again. The gate wraps the
 * render in use once (another wrapper added later, such as the batch runner's, calls through it) and stays.
 */
export function quietRender(synth, on) {
  if (!synth.tvQuietGate) {
    const render = synth.render.bind(synth);
    const gate = { on: false };
    synth.tvQuietGate = gate;
    synth.render = (outputs) => {
      if (!gate.on) return render(outputs);
      for (const channel of outputs) channel.fill(0);
      return undefined;
    };
  }
  synth.tvQuietGate.on = Boolean(on);
}

/** The worklet module that defines the function where the synthesizer's `callFunction` looks it up. */
export function quietModuleSource() {
  return `AudioWorkletGlobalScope.${QUIET_RENDER} = ${quietRender.toString()};`;
}

/** Adds the module to the audio context's worklet; a context that refuses it goes on without (reported once). */
export async function addQuietRender(win, ctx) {
  let url = null;
  try {
    url = win.URL.createObjectURL(new win.Blob([quietModuleSource()], { type: 'text/javascript' }));
    await ctx.audioWorklet.addModule(url);
  } catch (error) {
    report('worklet quiet render', error);
  } finally {
    if (url) win.URL.revokeObjectURL(url);
  }
}
