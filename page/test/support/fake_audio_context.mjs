// A recording stand-in for a Web Audio context, shared by the sound and playback tests. Time moves when a test
// sets `currentTime`, or, once linked to a FakeClock, with the clock while the context runs (a suspended
// context's clock stands still, as in a browser). Nodes remember their connections, params their automation,
// sources their start and stop times; `end(node)` fires a source's ended handler.

export class FakeParam {
  constructor(value) {
    this.value = value;
    this.events = [];
  }
  setValueAtTime(v, t) {
    this.events.push(['set', v, t]);
    this.value = v;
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
  last(kind) {
    return [...this.events].reverse().find((e) => e[0] === kind);
  }
}

export class FakeNode {
  constructor(ctx, kind, params = {}) {
    this.ctx = ctx;
    this.kind = kind;
    this.outputs = [];
    this.disconnected = false;
    this.onended = null;
    this.listeners = [];
    for (const [name, value] of Object.entries(params)) this[name] = new FakeParam(value);
    ctx.nodes.push(this);
  }
  connect(target) {
    this.outputs.push(target);
    return target;
  }
  disconnect() {
    this.outputs = [];
    this.disconnected = true;
  }
  addEventListener(type, fn, options) {
    this.listeners.push({ type, fn, once: Boolean(options?.once) });
  }
  start(t = 0) {
    this.startedAt = t;
  }
  stop(t) {
    this.stoppedAt = t ?? this.ctx.currentTime;
  }
}

const PARAMS = {
  gain: { gain: 1 },
  biquad: { frequency: 350, Q: 1, gain: 0, detune: 0 },
  oscillator: { frequency: 440, detune: 0 },
  buffer: { playbackRate: 1, detune: 0 },
  delay: { delayTime: 0 },
  compressor: { threshold: -24, knee: 30, ratio: 12, attack: 0.003, release: 0.25 },
};

export class FakeAudioContext {
  constructor({ sampleRate = 48000, state = 'running', clock = null } = {}) {
    this.sampleRate = sampleRate;
    this.nodes = [];
    this.listeners = [];
    this.destination = new FakeNode(this, 'destination');
    this.#state = state;
    this.#time = 0;
    if (clock) this.linkClock(clock);
  }
  #state;
  #time;
  #clock = null;
  #since = 0;

  /** From now on the context's time runs with the clock while the context is running. */
  linkClock(clock) {
    this.#clock = clock;
    this.#since = clock.now;
    return this;
  }
  #settle() {
    if (!this.#clock) return;
    if (this.#state === 'running') this.#time += (this.#clock.now - this.#since) / 1000;
    this.#since = this.#clock.now;
  }
  get currentTime() {
    this.#settle();
    return this.#time;
  }
  set currentTime(t) {
    this.#settle();
    this.#time = t;
  }
  get state() {
    return this.#state;
  }
  set state(s) {
    this.#settle();
    this.#state = s;
    for (const fn of [...this.listeners]) fn({ type: 'statechange' });
  }
  addEventListener(type, fn) {
    if (type === 'statechange') this.listeners.push(fn);
  }
  removeEventListener(type, fn) {
    const i = this.listeners.indexOf(fn);
    if (type === 'statechange' && i >= 0) this.listeners.splice(i, 1);
  }
  async suspend() {
    this.state = 'suspended';
  }
  async resume() {
    this.state = 'running';
  }
  async close() {
    this.state = 'closed';
  }

  #node(kind) {
    return new FakeNode(this, kind, PARAMS[kind] ?? {});
  }
  createGain() {
    return this.#node('gain');
  }
  createBiquadFilter() {
    const n = this.#node('biquad');
    n.type = 'lowpass';
    return n;
  }
  createOscillator() {
    const n = this.#node('oscillator');
    n.type = 'sine';
    return n;
  }
  createBufferSource() {
    return this.#node('buffer');
  }
  createWaveShaper() {
    return this.#node('shaper');
  }
  createDynamicsCompressor() {
    return this.#node('compressor');
  }
  createDelay(max = 1) {
    const n = this.#node('delay');
    n.maxDelay = max;
    return n;
  }
  createBuffer(channels, frames, rate) {
    const data = Array.from({ length: channels }, () => new Float32Array(frames));
    return { numberOfChannels: channels, length: frames, sampleRate: rate, getChannelData: (c) => data[c] };
  }
  ofKind(kind) {
    return this.nodes.filter((n) => n.kind === kind);
  }
  /** Ends a source as the audio thread would: its ended handler runs. */
  end(node) {
    const ev = { type: 'ended' };
    node.onended?.(ev);
    for (const l of node.listeners.filter((x) => x.type === 'ended')) {
      if (l.once) node.listeners.splice(node.listeners.indexOf(l), 1);
      l.fn(ev);
    }
  }
}
