// A recording stand-in for a Web Audio context: nodes remember their connections, params their automation,
// sources their start and stop times. Time moves only when a test sets `currentTime`.

class FakeParam {
  constructor(value) {
    this.value = value;
    this.events = [];
  }
  setValueAtTime(v, t) {
    this.events.push(['set', v, t]);
    return this;
  }
  linearRampToValueAtTime(v, t) {
    this.events.push(['linear', v, t]);
    return this;
  }
  exponentialRampToValueAtTime(v, t) {
    this.events.push(['exp', v, t]);
    return this;
  }
  setTargetAtTime(v, t, tc) {
    this.events.push(['target', v, t, tc]);
    return this;
  }
  cancelScheduledValues(t) {
    this.events.push(['cancel', null, t]);
    return this;
  }
  /** The last automation of one kind, e.g. last('target'). */
  last(kind) {
    return [...this.events].reverse().find((e) => e[0] === kind);
  }
}

class FakeNode {
  constructor(ctx, kind, params = {}) {
    this.ctx = ctx;
    this.kind = kind;
    this.outputs = [];
    this.disconnected = false;
    this.listeners = [];
    for (const [name, value] of Object.entries(params)) this[name] = new FakeParam(value);
    ctx.nodes.push(this);
  }
  addEventListener(type, fn, options) {
    this.listeners.push({ type, fn, once: Boolean(options?.once) });
  }
  connect(target) {
    if (this.ctx.failConnect?.(this, target)) throw new Error('connect failed');
    this.outputs.push(target);
    return target;
  }
  disconnect() {
    this.outputs = [];
    this.disconnected = true;
  }
  start(t = 0) {
    this.startedAt = t;
  }
  stop(t = 0) {
    this.stoppedAt = t;
  }
}

export class FakeAudioContext {
  constructor({ sampleRate = 48000, state = 'running' } = {}) {
    this.sampleRate = sampleRate;
    this.state = state;
    this.currentTime = 0;
    this.nodes = [];
    this.destination = new FakeNode(this, 'destination');
  }
  /** Ends a source as the audio thread would: its ended listeners run. */
  end(node) {
    for (const l of node.listeners.filter((x) => x.type === 'ended')) {
      if (l.once) node.listeners.splice(node.listeners.indexOf(l), 1);
      l.fn({ type: 'ended' });
    }
  }
  createGain() {
    return new FakeNode(this, 'gain', { gain: 1 });
  }
  createBiquadFilter() {
    const n = new FakeNode(this, 'biquad', { frequency: 350, Q: 1, gain: 0, detune: 0 });
    n.type = 'lowpass';
    return n;
  }
  createOscillator() {
    const n = new FakeNode(this, 'oscillator', { frequency: 440, detune: 0 });
    n.type = 'sine';
    return n;
  }
  createWaveShaper() {
    return new FakeNode(this, 'shaper');
  }
  createBufferSource() {
    return new FakeNode(this, 'buffer', { playbackRate: 1 });
  }
  createDelay(max = 1) {
    const n = new FakeNode(this, 'delay', { delayTime: 0 });
    n.maxDelay = max;
    return n;
  }
  createBuffer(channels, frames, rate) {
    const data = Array.from({ length: channels }, () => new Float32Array(frames));
    return { numberOfChannels: channels, length: frames, sampleRate: rate, getChannelData: (c) => data[c] };
  }
  async resume() {
    this.state = 'running';
  }
  async close() {
    this.state = 'closed';
  }
  ofKind(kind) {
    return this.nodes.filter((n) => n.kind === kind);
  }
}
