// The one way out of an audio context: every sound of the page reaches `ctx.destination` through the context's
// outlet, a gain node that is the destination's only input. While the sound area suspends or resumes a context
// (sound/audio_quiet.js), the outlet is off the destination, so that the web view's audio output renders nothing
// then, whatever still rings inside the graph (an echo's feedback, a running noise source, a late release).
const outlets = new WeakMap();

/** The outlet of `ctx`, made and connected to its destination at first use. */
export function audioOutlet(ctx) {
  let o = outlets.get(ctx);
  if (!o) {
    const node = ctx.createGain();
    node.connect(ctx.destination);
    o = { node, on: true };
    outlets.set(ctx, o);
  }
  return o.node;
}

/** Whether the outlet of `ctx` feeds its destination (a context without one has nothing to take off). */
export const outletOn = (ctx) => outlets.get(ctx)?.on ?? true;

/**
 * Takes the outlet of `ctx` off its destination: from the render thread's next block the output is silent. Answers
 * whether it was on.
 */
export function takeOutletOff(ctx) {
  const o = outlets.get(ctx);
  if (!o?.on) return false;
  o.on = false;
  o.node.disconnect();
  return true;
}

/** Connects the outlet of `ctx` to its destination again. */
export function putOutletBack(ctx) {
  const o = outlets.get(ctx);
  if (!o || o.on) return;
  o.on = true;
  o.node.connect(ctx.destination);
}
