// Entries the debug log records by itself: clicks, main keys, console output, uncaught errors and rejections.
import { describeTarget, valueText } from './format.js';

const KEYS = new Set(['Escape', 'Enter', ' ', 'Spacebar', 'Backspace', 'Delete']);
const CONSOLE_LEVELS = { log: 'info', info: 'info', warn: 'warn', error: 'error', debug: 'debug' };
const WRAPPED = Symbol.for('tovalune.debuglog.console');

export function bindClicksAndKeys(win, add) {
  win.document.addEventListener(
    'click',
    (event) => {
      const panel = win.document.getElementById('debugPanel');
      if (panel && event.target instanceof win.Node && panel.contains(event.target)) return;
      add('ui', 'click', { target: describeTarget(event.target) }, 'ui');
    },
    true,
  );
  win.document.addEventListener(
    'keydown',
    (event) => {
      if (!KEYS.has(event.key)) return;
      add('ui', 'key', event.key === 'Spacebar' ? ' ' : event.key, 'ui');
    },
    true,
  );
}

/**
 * Each console function still writes to the console, then records its arguments. A console call made while an
 * entry is being recorded (a sink that logs) is written but not recorded again, so the wrapper never recurses.
 */
export function wrapConsole(con, add) {
  if (!con || con[WRAPPED]) return;
  let recording = false;
  for (const [name, level] of Object.entries(CONSOLE_LEVELS)) {
    const original = con[name];
    if (typeof original !== 'function') continue;
    con[name] = function consoleEntry(...args) {
      original.apply(con, args);
      if (recording) return;
      recording = true;
      try {
        add(level, args.map((a) => (typeof a === 'string' ? a : valueText(a))).join(' '), null, 'console');
      } catch {
        // the log cannot record; the console line above was still written
      } finally {
        recording = false;
      }
    };
  }
  con[WRAPPED] = true;
}

export function bindErrors(win, add) {
  win.addEventListener('error', (event) => {
    add(
      'error',
      'window.error',
      {
        message: event.message,
        filename: event.filename,
        lineno: event.lineno,
        colno: event.colno,
        error: event.error ? valueText(event.error) : null,
      },
      'error',
    );
  });
  win.addEventListener('unhandledrejection', (event) =>
    add('error', 'unhandledrejection', valueText(event.reason), 'error'),
  );
}
