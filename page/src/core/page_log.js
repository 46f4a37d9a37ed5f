// Failures of the page into the program's log file. Inside the program the host's log namespace writes the line
// (to standard output and to the log file); in a plain browser the console does. One text is written at most once
// a second: repeats in between are counted and the count rides on the next line written for that text.
import { addReportSink } from './report.js';

const GAP_MS = 1000;
const KEPT_TEXTS = 256;
const LEVELS = new Set(['error', 'warn', 'info', 'debug']);

/** A rate-limited writer: `log(level, text)` answers true when the line was written, false when it was held back. */
export function createPageLog({ sink, now }) {
  const seen = new Map();
  return (level, text) => {
    const lvl = LEVELS.has(level) ? level : 'error';
    const key = `${lvl} ${text}`;
    const t = now();
    const prev = seen.get(key);
    if (prev && t - prev.at < GAP_MS) {
      prev.held += 1;
      return false;
    }
    seen.delete(key);
    seen.set(key, { at: t, held: 0 });
    if (seen.size > KEPT_TEXTS) seen.delete(seen.keys().next().value);
    sink(lvl, prev?.held ? `${text} (and ${prev.held} more like it)` : String(text));
    return true;
  };
}

function hostSink(win) {
  return (level, line) => {
    const log = win.__HOST__?.log;
    const written = log ? log[level]?.(`[page] ${line}`) : null;
    if (written && typeof written.catch === 'function') {
      written.catch(() => win.console?.[level]?.(`[page] ${line}`)); // the host refused the line: the console keeps it
    } else if (!written) {
      win.console?.[level]?.(`[page] ${line}`);
    }
  };
}

const logs = new WeakMap();

/** Writes one line of the page's log (see createPageLog); `win` defaults to the page's window. */
export function reportToLog(level, text, win = globalThis) {
  try {
    let log = logs.get(win);
    if (!log) {
      logs.set(win, (log = createPageLog({ sink: hostSink(win), now: () => win.performance?.now?.() ?? Date.now() })));
    }
    return log(level, text);
  } catch {
    return false; // a log that cannot write has nowhere to report it
  }
}

/** The text of a thrown value or a rejection reason, with the first place of its stack when it has one. */
export function describeError(error) {
  if (!(error instanceof Error)) return String(error);
  const place = String(error.stack ?? '')
    .split('\n')
    .map((l) => l.trim())
    .find((l) => /:\d+:\d+\)?$/.test(l));
  return place ? `${error.name}: ${error.message} (${place.replace(/^at /, '')})` : `${error.name}: ${error.message}`;
}

/** The failures the page's steps report (core/report.js) go to the log as well. */
export function logReportedFailures(win) {
  return addReportSink((label, error) => reportToLog('warn', `${label} failed: ${describeError(error)}`, win));
}

/** Uncaught errors and unhandled promise rejections of the page go to the log. */
export function installPageErrorLog(win) {
  win.addEventListener('error', (e) => {
    reportToLog(
      'error',
      `page error: ${e.error ? describeError(e.error) : `${e.message} (${e.filename}:${e.lineno})`}`,
      win,
    );
  });
  win.addEventListener('unhandledrejection', (e) => {
    reportToLog('error', `unhandled rejection: ${describeError(e.reason)}`, win);
  });
}
