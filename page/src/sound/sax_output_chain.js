// The saxophone output chain between a synthesizer node and its destination: parallel EQ, comb resonator,
// growl section. Built per destination; a replaced chain has its sources stopped and its nodes disconnected.
import { report } from '../core/report.js';
import { clamp } from './note_names.js';
import {
  chain,
  makeFilter,
  makeGain,
  makeNoise,
  makeOsc,
  makeShaper,
  makeWhiteNoise,
  stopAndDisconnect,
} from './nodes.js';

let growlCurve = null;
export function growlCurveData() {
  if (!growlCurve) {
    growlCurve = new Float32Array(1024);
    for (let i = 0; i < 1024; i += 1) {
      const x = (i / 1023) * 2 - 1;
      growlCurve[i] = clamp(0.58 * Math.tanh(4.8 * x) + 0.52 * (Math.tanh(7.2 * (x + 0.11)) - 0.16), -1, 1);
    }
  }
  return growlCurve;
}

export function __sfEnsureAuxNoiseBuf(rec, ctx) {
  try {
    if (!rec || !ctx) return null;
    if (!rec.auxNoiseBuf || rec.auxNoiseBuf.sampleRate !== ctx.sampleRate) {
      rec.auxNoiseBuf = makeWhiteNoise(ctx, 0.35, 2048);
    }
    return rec.auxNoiseBuf;
  } catch (error) {
    report('noise buffer', error);
    return null;
  }
}

function buildChain(rec, ctx, dest) {
  const fx = {
    ctx,
    destNode: dest,
    input: makeGain(ctx, 1),
    dry: makeGain(ctx, 1),
    wet: makeGain(ctx, 0.0001),
    hp: ctx.createBiquadFilter(),
    lowShelf: ctx.createBiquadFilter(),
    bodyPeak: ctx.createBiquadFilter(),
    nasalPeak: ctx.createBiquadFilter(),
    ringPeak: ctx.createBiquadFilter(),
    growlBp: makeFilter(ctx, 'bandpass', 1040, 1.25),
    growlDrive: makeGain(ctx, 1),
    growlShaper: makeShaper(ctx, growlCurveData(), '4x'),
    growlTone: makeFilter(ctx, 'lowpass', 2480, 0.52),
    growlMix: makeGain(ctx, 0.0001),
    delay: ctx.createDelay(0.05),
    fbGain: makeGain(ctx, 0.0001),
    fbLP: makeFilter(ctx, 'lowpass', 2100, 0.72),
    fbHP: makeFilter(ctx, 'highpass', 180, 0.68),
    delayMix: makeGain(ctx, 0.0001),
  };
  [
    ['hp', 'highpass'],
    ['lowShelf', 'lowshelf'],
    ['bodyPeak', 'peaking'],
    ['nasalPeak', 'peaking'],
    ['ringPeak', 'peaking'],
  ].forEach(([name, type]) => {
    fx[name].type = type;
  });
  fx.delay.delayTime.value = 0.022;
  chain(fx.input, fx.dry, dest);
  chain(fx.input, fx.hp, fx.lowShelf, fx.bodyPeak, fx.nasalPeak, fx.ringPeak, fx.wet, dest);
  chain(fx.input, fx.growlBp, fx.growlDrive, fx.growlShaper, fx.growlTone, fx.growlMix, dest);
  chain(fx.ringPeak, fx.delay, fx.delayMix, dest);
  chain(fx.delay, fx.fbGain, fx.fbLP, fx.fbHP, fx.delay);
  const noise = __sfEnsureAuxNoiseBuf(rec, ctx);
  if (noise) {
    Object.assign(fx, {
      growlNoiseSrc: makeNoise(ctx, noise, true),
      growlNoiseHP: makeFilter(ctx, 'highpass', 560, 0.62),
      growlNoiseBP: makeFilter(ctx, 'bandpass', 1480, 1.55),
      growlNoiseTone: makeFilter(ctx, 'lowpass', 3120, 0.5),
      growlNoiseGain: makeGain(ctx, 0.0001),
      growlLfo: makeOsc(ctx, 'triangle', 18.5),
      growlLfoDepth: makeGain(ctx, 0),
    });
    chain(fx.growlNoiseSrc, fx.growlNoiseHP, fx.growlNoiseBP, fx.growlNoiseTone, fx.growlNoiseGain, dest);
    chain(fx.growlLfo, fx.growlLfoDepth, fx.growlNoiseGain.gain);
    fx.growlNoiseSrc.start();
    fx.growlLfo.start();
  }
  return fx;
}

/** Stops the chain's running sources and disconnects every node of it. */
export function disposeSaxOutputFx(fx) {
  if (!fx) return;
  const nodes = Object.entries(fx)
    .filter(([k, n]) => k !== 'ctx' && k !== 'destNode' && n?.disconnect)
    .map(([, n]) => n);
  stopAndDisconnect([fx.growlNoiseSrc, fx.growlLfo].filter(Boolean), nodes);
}

// Where each synthesizer node's output goes (its chain's input, else the destination), its chain, and whether both
// are connected now: a node is taken off while its context changes state and put back after (see takeSynthOff).
const outlets = new WeakMap();

function connectNode(rec, target, fx = null) {
  rec.node.connect(target);
  outlets.set(rec.node, { target, fx, on: true });
}

function disconnectNode(rec) {
  const outlet = outlets.get(rec.node);
  if (outlet) outlet.on = false;
  rec.node.disconnect();
}

function connectDirect(rec, dest) {
  try {
    connectNode(rec, dest);
  } catch {
    // nothing more can be done for this node
  }
}

/**
 * Disconnects the synthesizer `node` from its output, and its chain's growl noise (the one source that always runs)
 * from the chain's destination; `putSynthBack(node)` connects both again where they were. While off, the graph pulls
 * nothing from them, and once the chain's filters and echo have rung out the destination renders silent blocks: a
 * block rendered with sound after the context's suspend has finished is what leaves the web view's audio output
 * marked as playing while stopped (see audio_quiet.js), and a silent block does not.
 */
export function takeSynthOff(node) {
  const outlet = node ? outlets.get(node) : null;
  if (!outlet?.on) return;
  outlet.on = false;
  try {
    node.disconnect();
    outlet.fx?.growlNoiseGain?.disconnect();
  } catch {
    // nodes of a closed context are already disconnected
  }
}

export function putSynthBack(node) {
  const outlet = node ? outlets.get(node) : null;
  if (!outlet || outlet.on) return;
  outlet.on = true;
  try {
    node.connect(outlet.target);
    outlet.fx?.growlNoiseGain?.connect(outlet.fx.destNode);
  } catch (error) {
    report('synthesizer output', error);
  }
}

export function __sfEnsureSaxOutputFx(rec, ctx, destNode) {
  if (!rec?.node || !ctx || !destNode) return null;
  if (rec.fx && rec.fx.destNode === destNode && rec.fx.ctx === ctx) return rec.fx;
  try {
    disconnectNode(rec);
  } catch {
    // not connected yet
  }
  disposeSaxOutputFx(rec.fx);
  rec.fx = null;
  rec.destNode = destNode;
  let fx;
  try {
    fx = buildChain(rec, ctx, destNode);
  } catch (error) {
    report('saxophone output chain', error);
    connectDirect(rec, destNode);
    return null;
  }
  try {
    connectNode(rec, fx.input, fx);
  } catch (error) {
    report('saxophone output chain', error);
    disposeSaxOutputFx(fx);
    connectDirect(rec, destNode);
    return null;
  }
  rec.fx = fx;
  return fx;
}
