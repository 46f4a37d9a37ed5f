// The logging namespace: page records into the program's log, and listeners for the log's records.
(() => {
  const host = window.__HOST__;
  if (!host || host.log) return;
  const invoke = host.core.invoke;

  // The caller's place, from the script stack: the first frame outside this script.
  function callerLocation() {
    const frames = String(new Error().stack ?? '').split('\n').map((l) => l.trim()).filter(Boolean);
    const frame = frames[3] ?? frames[frames.length - 1] ?? '';
    const match = /(\S+):(\d+):\d+$/.exec(frame);
    return match ? { location: frame, file: match[1], line: Number(match[2]) } : { location: frame };
  }

  function record(level, message, options = {}) {
    const where = callerLocation();
    return invoke('plugin:log|log', {
      level, message: String(message), location: where.location, file: where.file, line: where.line,
      keyValues: options.keyValues,
    });
  }

  const log = {
    trace: (m, o) => record(1, m, o),
    debug: (m, o) => record(2, m, o),
    info: (m, o) => record(3, m, o),
    warn: (m, o) => record(4, m, o),
    error: (m, o) => record(5, m, o),
    attachLogger: (fn) => host.event.listen('log://log', (e) => fn(e.payload)),
    attachConsole: () => host.event.listen('log://log', (e) => {
      const writers = [console.log, console.log, console.debug, console.info, console.warn, console.error];
      (writers[e.payload?.level] ?? console.log)(e.payload?.message);
    }),
  };
  Object.defineProperty(host, 'log', { value: Object.freeze(log), enumerable: true });
})();
