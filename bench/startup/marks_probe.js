// Inserted first in the head of an instrumented page by bench/startup/marks.mjs. It keeps the moments the bundle's
// module boundaries were passed (window.__m, filled by the marks inserted in the bundle) and the guarded steps' times
// (window.__steps, filled by the timed `attempt` of that build); it times each call that makes the engine resolve
// styles or lay out (a size, a position or a computed style read) with the frames that called it, and each
// DOMContentLoaded and load listener by where it was registered; and it keeps the moments of the animation frames,
// each with the time until the next task (the frame's own work, or the task that held it). Shortly after load it
// prints all of it on the console as one line "TVMARKS <json>".
(() => {
  const marks = (window.__m = []);
  const steps = (window.__steps = []);
  const forced = [];
  const hooks = [];
  const frames = [];
  let phase = 'script';
  const frame = (time) => {
    const entry = [time, 0];
    frames.push(entry);
    setTimeout(() => (entry[1] = performance.now()));
    if (phase !== 'after') requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  const caller = (skip) =>
    new Error().stack
      .split('\n')
      .slice(skip, skip + 4)
      .join(' < ');
  const timed = (label, run) =>
    function (...args) {
      const start = performance.now();
      try {
        return run.apply(this, args);
      } finally {
        forced.push([phase, label, performance.now() - start, caller(2)]);
      }
    };
  const wrapGetter = (proto, name) => {
    const desc = Object.getOwnPropertyDescriptor(proto, name);
    if (!desc?.get) return;
    Object.defineProperty(proto, name, { ...desc, get: timed(name, desc.get) });
  };
  for (const name of ['offsetWidth', 'offsetHeight', 'offsetTop', 'offsetLeft', 'offsetParent', 'innerText']) {
    wrapGetter(HTMLElement.prototype, name);
  }
  for (const name of ['clientWidth', 'clientHeight', 'scrollWidth', 'scrollHeight', 'scrollTop', 'scrollLeft']) {
    wrapGetter(Element.prototype, name);
  }
  for (const name of ['getBoundingClientRect', 'getClientRects', 'scrollIntoView', 'focus']) {
    const proto = name === 'focus' ? HTMLElement.prototype : Element.prototype;
    proto[name] = timed(name, proto[name]);
  }
  for (const name of ['innerWidth', 'innerHeight']) {
    wrapGetter(Object.getOwnPropertyDescriptor(window, name) ? window : Window.prototype, name);
  }
  // A computed style is resolved when one of its values is read: each read through the answer is timed.
  const computed = window.getComputedStyle;
  window.getComputedStyle = function (...args) {
    const answer = computed.apply(this, args);
    return new Proxy(answer, {
      get(target, key) {
        const start = performance.now();
        const value = target[key];
        forced.push([phase, `computed ${String(key)}`, performance.now() - start, caller(2)]);
        return typeof value === 'function' ? value.bind(target) : value;
      },
    });
  };
  const wrapped = new WeakMap();
  const add = EventTarget.prototype.addEventListener;
  const remove = EventTarget.prototype.removeEventListener;
  EventTarget.prototype.addEventListener = function (type, fn, options) {
    if ((type === 'DOMContentLoaded' || type === 'load') && (this === window || this === document) && fn) {
      const where = caller(2);
      const run = function (...args) {
        const start = performance.now();
        try {
          return typeof fn === 'function' ? fn.apply(this, args) : fn.handleEvent(...args);
        } finally {
          hooks.push([type, performance.now() - start, where]);
        }
      };
      wrapped.set(fn, run);
      return add.call(this, type, run, options);
    }
    return add.call(this, type, fn, options);
  };
  EventTarget.prototype.removeEventListener = function (type, fn, options) {
    return remove.call(this, type, wrapped.get(fn) ?? fn, options);
  };
  add.call(document, 'DOMContentLoaded', () => {
    phase = 'ready';
    marks.push(['DOMContentLoaded', performance.now()]);
  });
  add.call(window, 'load', () => {
    phase = 'load';
    marks.push(['load', performance.now()]);
    setTimeout(() => {
      phase = 'after';
    });
    setTimeout(() => {
      const parsed = performance.getEntriesByType('navigation')[0].domInteractive;
      console.log('TVMARKS ' + JSON.stringify({ marks, forced, hooks, frames, steps, parsed }));
    }, 1500);
  });
})();
