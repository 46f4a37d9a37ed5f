// What the page's thread and its bridge calls do while the page starts (bench/bridge/start_trace.sh). Records, by
// wall-clock time: every call the page sends to the host and its answer (the bridge's own events), the page thread's
// holds (a 5 ms timer that came late by more than HOLD_MS), and marks of the start-up steps (audio context, worklet
// modules, workers, fetches, the SoundFont pill, the Home picture changes, the SoundFont loaded) with the page's own
// marks of its steps (the start gate, the SoundFont's worker, inbox and preload: "tv ..." on the performance
// timeline, see page/src/core/step_marks.js). Then it times the starting round trips as bench/bridge does
// (page_roundtrip.js) and reports the slow groups with the rest.
const HOLD_MS = 25;
(() => {
  const now = () => performance.timeOrigin + performance.now();
  const trace = { t0: now(), calls: [], answers: [], holds: [], marks: [] };
  window.tvStartTrace = trace;
  const mark = (what) => trace.marks.push([what, now()]);
  window.addEventListener('__tv_host_message', (event) => {
    const call = JSON.parse(event.detail);
    trace.calls.push([now(), call.cmd, call.callback, call.error]);
  });
  window.addEventListener('__tv_host_answer', (event) => {
    const answer = String(event.detail);
    trace.answers.push([now(), Number(answer.slice(0, answer.indexOf(','))), answer.length]);
  });
  let last = now();
  setInterval(() => {
    const t = now();
    if (t - last > HOLD_MS) trace.holds.push([last, t - last]);
    last = t;
  }, 5);
  const NativeContext = window.AudioContext;
  window.AudioContext = function AudioContext(...args) {
    mark('audio context made');
    const context = new NativeContext(...args);
    mark('audio context made: back');
    return context;
  };
  window.AudioContext.prototype = NativeContext.prototype;
  // A step's own call on the page's thread: marked when it starts and when it gives the thread back, and, when it
  // answers a promise, when that settles.
  const timed = (owner, method, label) => {
    const own = owner?.[method];
    if (typeof own !== 'function') return;
    owner[method] = function timedStep(...args) {
      mark(label);
      const out = own.apply(this, args);
      mark(`${label}: back`);
      if (typeof out?.then === 'function') {
        out.then(
          () => mark(`${label}: settled`),
          () => mark(`${label}: failed`),
        );
      }
      return out;
    };
  };
  timed(AudioContext.prototype, 'resume', 'audio context resume');
  const Synth = window.JSSynth?.AudioWorkletNodeSynthesizer;
  if (Synth) {
    timed(Synth.prototype, 'createAudioNode', 'synthesizer node');
    timed(Synth.prototype, 'callFunction', 'synthesizer call');
  } else {
    mark('no synthesizer library at document end');
  }
  // The web view's own record of long tasks, where it keeps one.
  trace.longTasks = PerformanceObserver.supportedEntryTypes?.includes('longtask') ? [] : null;
  if (trace.longTasks) {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        trace.longTasks.push([performance.timeOrigin + entry.startTime, entry.duration]);
      }
    }).observe({ type: 'longtask' });
  }
  const addModule = AudioWorklet.prototype.addModule;
  AudioWorklet.prototype.addModule = function traced(url, ...rest) {
    const name = String(url).split('/').pop().slice(0, 40);
    mark(`worklet module ${name}`);
    const added = addModule.call(this, url, ...rest);
    mark(`worklet module ${name}: back`);
    added.then(
      () => mark(`worklet module ${name}: added`),
      () => mark(`worklet module ${name}: failed`),
    );
    return added;
  };
  const NativeWorker = window.Worker;
  window.Worker = function Worker(...args) {
    mark('worker made');
    return new NativeWorker(...args);
  };
  window.Worker.prototype = NativeWorker.prototype;
  new MutationObserver((records) => {
    for (const record of records) {
      const element = record.target.nodeType === 1 ? record.target : record.target.parentElement;
      if (element?.id === 'sfLoadStatus') mark(`pill ${element.textContent}`);
      else if (record.attributeName === 'data-bg-id') mark('Home picture change');
    }
  }).observe(document.documentElement, {
    subtree: true,
    childList: true,
    characterData: true,
    attributes: true,
    attributeFilter: ['data-bg-id'],
  });
  const loaded = setInterval(() => {
    if (!window.__sfLoadedOnce) return;
    mark('SoundFont loaded');
    clearInterval(loaded);
  }, 20);
  window.addEventListener('load', () => {
    mark('load');
    setTimeout(async () => {
      const greet = () => window.__HOST__.core.invoke('greet', { name: 'bench' });
      mark('starting round trips');
      const starting = await window.tvTimeRoundTrips(greet, window.tvBenchRounds ?? 5000, { keepGroups: true });
      mark('starting round trips: over');
      starting.groups = starting.groups.map(([t, mean]) => [t + performance.timeOrigin, mean]);
      for (const entry of performance.getEntriesByType('mark')) {
        if (entry.name.startsWith('tv ')) {
          trace.marks.push([entry.name.slice(3), performance.timeOrigin + entry.startTime]);
        }
      }
      trace.marks.sort((a, b) => a[1] - b[1]);
      tvReport('starting', starting);
      tvReport('trace', trace);
      tvDone();
    }, 1000);
  });
})();
