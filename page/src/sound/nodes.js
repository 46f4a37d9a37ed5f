// Small builders of Web Audio nodes shared by the voices and the output chains.

export function makeGain(ctx, value) {
  const g = ctx.createGain();
  g.gain.value = value;
  return g;
}

export function makeFilter(ctx, type, freq, q, gainDb) {
  const f = ctx.createBiquadFilter();
  f.type = type;
  f.frequency.value = freq;
  if (q !== undefined) f.Q.value = q;
  if (gainDb !== undefined) f.gain.value = gainDb;
  return f;
}

export function makeOsc(ctx, type, freq, detuneCents = 0) {
  const o = ctx.createOscillator();
  o.type = type;
  o.frequency.value = freq;
  o.detune.value = detuneCents;
  return o;
}

export function makeShaper(ctx, curve, oversample) {
  const s = ctx.createWaveShaper();
  s.curve = curve;
  s.oversample = oversample;
  return s;
}

/** A source playing the noise buffer; looping for breath, one-shot for picks and clicks. */
export function makeNoise(ctx, buffer, loop) {
  const n = ctx.createBufferSource();
  n.buffer = buffer;
  n.loop = loop;
  return n;
}

/**
 * Disconnects a voice once every one of its sources has ended: left connected, its nodes would stay in the context's
 * graph, and in memory, for as long as the context lives (one set per note played).
 */
export function disconnectWhenEnded(sources, nodes) {
  const playing = sources.filter(Boolean);
  let left = playing.length;
  const ended = () => {
    left -= 1;
    if (left === 0) for (const n of [...playing, ...nodes]) n.disconnect();
  };
  for (const s of playing) s.addEventListener('ended', ended, { once: true });
}

/** Connects the nodes in a row: chain(a, b, c) makes a → b → c; answers the last. */
export function chain(...nodes) {
  for (let i = 0; i + 1 < nodes.length; i += 1) nodes[i].connect(nodes[i + 1]);
  return nodes[nodes.length - 1];
}

/** One channel of uniform white noise in -1..1. */
export function makeWhiteNoise(ctx, seconds, minFrames = 1) {
  const frames = Math.max(minFrames, Math.floor(ctx.sampleRate * seconds));
  const buf = ctx.createBuffer(1, frames, ctx.sampleRate);
  const data = buf.getChannelData(0);
  for (let i = 0; i < frames; i += 1) data[i] = Math.random() * 2 - 1;
  return buf;
}

/** Stops a source and disconnects nodes, ignoring those already stopped or gone. */
export function stopAndDisconnect(sources, nodes) {
  for (const s of sources) {
    try {
      s.stop();
    } catch {
      // already stopped or never started
    }
  }
  for (const n of nodes) {
    try {
      n.disconnect();
    } catch {
      // already disconnected
    }
  }
}
