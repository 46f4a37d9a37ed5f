// Counts what the page makes through the platform's own calls, whoever makes it: audio nodes and buffers by kind,
// automation events on audio parameters by call, listeners on audio contexts (added less removed), messages
// posted on message ports (the synthesizer's worklet is reached through one) with their size in bytes, and what the
// page's script does to the document (elements made, picture sources read back, style writes).
// tvMadeCounts() answers the totals so far; a bench reads it after each cycle and prints the difference. Runs in the
// page before it makes its first audio context (prepended to a page script, or added as an init script).
(() => {
  const made = {};
  const add = (key, n = 1) => {
    made[key] = (made[key] ?? 0) + n;
  };
  // What is still alive of what was made, by kind: an object counts until the script engine has collected it (a
  // finalization callback comes some time after a collection). Read after a cycle whose end forced collections, a
  // count that rises from cycle to cycle is kept by something.
  const alive = {};
  const collected = new FinalizationRegistry((key) => {
    alive[key] -= 1;
  });
  const keep = (key, thing) => {
    if (thing === null || (typeof thing !== 'object' && typeof thing !== 'function')) return;
    alive[key] = (alive[key] ?? 0) + 1;
    collected.register(thing, key);
  };
  const wrapMethod = (proto, name, key, { alive: aliveKey } = {}) => {
    const desc = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof desc?.value !== 'function') return;
    const platform = desc.value;
    proto[name] = function counted(...args) {
      add(typeof key === 'function' ? key(this, args) : key);
      const result = platform.apply(this, args);
      if (aliveKey) keep(aliveKey, result);
      return result;
    };
  };
  const audio = window.BaseAudioContext?.prototype ?? window.AudioContext.prototype;
  for (const name of Object.getOwnPropertyNames(audio)) {
    if (/^create[A-Z]/.test(name)) wrapMethod(audio, name, `make ${name.slice(6)}`, { alive: name.slice(6) });
  }
  if (window.AudioWorkletNode) {
    const Platform = window.AudioWorkletNode;
    window.AudioWorkletNode = class AudioWorkletNode extends Platform {
      constructor(...args) {
        super(...args);
        add('make AudioWorkletNode');
        keep('AudioWorkletNode', this);
      }
    };
  }
  // Timers waiting (set, neither run nor cleared) and intervals running. (Listeners are not counted here: those on an
  // object go with it once it is collected, with no removal; heap.mjs reads the live count in Chromium.)
  const waiting = new Map();
  const platformSetTimeout = window.setTimeout;
  const platformClearTimeout = window.clearTimeout;
  window.setTimeout = function setTimeout(fn, ms, ...rest) {
    const id = platformSetTimeout.call(
      window,
      typeof fn === 'function'
        ? (...a) => {
            waiting.delete(id);
            return fn(...a);
          }
        : fn,
      ms,
      ...rest,
    );
    waiting.set(id, true);
    return id;
  };
  window.clearTimeout = function clearTimeout(id) {
    waiting.delete(id);
    return platformClearTimeout.call(window, id);
  };
  const intervals = new Set();
  const platformSetInterval = window.setInterval;
  const platformClearInterval = window.clearInterval;
  window.setInterval = function setInterval(...args) {
    const id = platformSetInterval.apply(window, args);
    intervals.add(id);
    return id;
  };
  window.clearInterval = function clearInterval(id) {
    intervals.delete(id);
    return platformClearInterval.call(window, id);
  };
  for (const name of [
    'setValueAtTime',
    'linearRampToValueAtTime',
    'exponentialRampToValueAtTime',
    'setTargetAtTime',
    'setValueCurveAtTime',
    'cancelScheduledValues',
  ]) {
    wrapMethod(AudioParam.prototype, name, `param ${name}`);
  }
  const isContext = (target) => target instanceof (window.BaseAudioContext ?? window.AudioContext);
  wrapMethod(EventTarget.prototype, 'addEventListener', (target, [type]) =>
    isContext(target) ? `context listeners ${type}` : 'other listeners added',
  );
  const platformRemove = EventTarget.prototype.removeEventListener;
  EventTarget.prototype.removeEventListener = function counted(type, ...rest) {
    if (isContext(this)) add(`context listeners ${type}`, -1);
    return platformRemove.call(this, type, ...rest);
  };
  // Bytes of a posted message as the receiver gets it: numbers 8, strings 2 a character, buffers their length.
  const bytesOf = (value, depth = 0) => {
    if (value === null || value === undefined || depth > 8) return 0;
    if (typeof value === 'number' || typeof value === 'boolean') return 8;
    if (typeof value === 'string') return 2 * value.length;
    if (value instanceof ArrayBuffer) return value.byteLength;
    if (ArrayBuffer.isView(value)) return value.byteLength;
    if (typeof value !== 'object') return 0;
    let sum = 0;
    for (const key of Object.keys(value)) sum += bytesOf(value[key], depth + 1) + (Array.isArray(value) ? 0 : 8);
    return sum;
  };
  const platformPost = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function counted(message, ...rest) {
    const what = message?.method === 'callFunction' ? `call ${message.args?.[0]}` : (message?.method ?? 'message');
    add(`post ${what}`);
    add(`post ${what} bytes`, bytesOf(message));
    return platformPost.call(this, message, ...rest);
  };
  // What the page's own script does to the document: elements made by tag, reads of a picture's source (each read
  // resolves it into a new absolute URL string), style writes (those that carry a url() apart: each is resolved into a
  // URL as it is parsed) and markup set as text.
  wrapMethod(Document.prototype, 'createElement', (_doc, [tag]) => `dom make ${String(tag).toLowerCase()}`, {
    alive: 'element',
  });
  const wrapAccessor = (proto, name, key, { get = false, set = false } = {}) => {
    const desc = Object.getOwnPropertyDescriptor(proto, name);
    if (!desc?.configurable) return;
    Object.defineProperty(proto, name, {
      ...desc,
      get:
        get && desc.get
          ? function counted() {
              add(key);
              return desc.get.call(this);
            }
          : desc.get,
      set:
        set && desc.set
          ? function counted(value) {
              add(typeof key === 'function' ? key(value) : key);
              desc.set.call(this, value);
            }
          : desc.set,
    });
  };
  wrapAccessor(HTMLImageElement.prototype, 'src', 'dom read img src', { get: true });
  wrapAccessor(Element.prototype, 'innerHTML', 'dom set innerHTML', { set: true });
  wrapAccessor(Node.prototype, 'textContent', 'dom set textContent', { set: true });
  wrapAccessor(Node.prototype, 'textContent', 'dom read textContent', { get: true });
  wrapMethod(Element.prototype, 'querySelectorAll', 'dom querySelectorAll');
  wrapMethod(Document.prototype, 'querySelectorAll', 'dom querySelectorAll');
  const styleKey = (value) => (String(value).includes('url(') ? 'dom style url()' : 'dom style writes');
  const sample = document.createElement('div').style;
  for (
    let proto = Object.getPrototypeOf(sample);
    proto && proto !== Object.prototype;
    proto = Object.getPrototypeOf(proto)
  ) {
    for (const name of Object.getOwnPropertyNames(proto)) {
      if (name !== 'cssText' && typeof Object.getOwnPropertyDescriptor(proto, name)?.set === 'function') {
        wrapAccessor(proto, name, styleKey, { set: true });
      }
    }
  }
  wrapMethod(CSSStyleDeclaration.prototype, 'setProperty', (_style, [, value]) => styleKey(value));
  window.tvMadeCounts = () => ({ ...made });
  // What lives on now: audio nodes and buffers by kind and elements made (not yet collected), timers waiting and
  // intervals running.
  window.tvAliveCounts = () => {
    const out = {};
    for (const [key, n] of Object.entries(alive)) if (n) out[key] = n;
    return { ...out, timers: waiting.size, intervals: intervals.size };
  };
  // The difference between two reads, without the keys that did not move.
  window.tvMadeSince = (before) => {
    const out = {};
    for (const [key, n] of Object.entries(made)) if (n !== (before?.[key] ?? 0)) out[key] = n - (before?.[key] ?? 0);
    return out;
  };
})();
