// Failures of the page's steps: each is written to the page's log once per label (a step that fails on every frame
// writes one line, not thousands), and handed to every sink added here (the debug log adds itself as a sink).
const reported = new Set();
const sinks = new Set();

/** Writes `error` to the log under `label`, once per label for the life of the page; answers whether it wrote. */
export function report(label, error) {
  if (reported.has(label)) return false;
  reported.add(label);
  console.warn(`[tovalune] ${label} failed:`, error);
  for (const sink of sinks) {
    try {
      sink(label, error);
    } catch (sinkError) {
      console.warn('[tovalune] failure sink failed:', sinkError);
    }
  }
  return true;
}

/** Adds `sink(label, error)`, called for each reported failure; answers a function that removes it. */
export function addReportSink(sink) {
  sinks.add(sink);
  return () => sinks.delete(sink);
}

/** Runs `fn()` and answers its result; a throw is reported under `label` and answers `fallback`. */
export function attempt(label, fn, fallback = undefined) {
  try {
    return fn();
  } catch (error) {
    report(label, error);
    return fallback;
  }
}

/** As `attempt`, for an async `fn`: a rejection is reported under `label` and resolves to `fallback`. */
export async function attemptAsync(label, fn, fallback = undefined) {
  try {
    return await fn();
  } catch (error) {
    report(label, error);
    return fallback;
  }
}

/** Lets a test see the next failure of a label it has already seen. */
export function forgetReports() {
  reported.clear();
}
