// Trace points of the player: each call of previewTrack, stopMidiPreview and an audio context's resume and
// suspend first writes a trace line to the first sink the page has, then runs as before.
import { attempt } from '../core/report.js';
import { wrap } from '../core/surface.js';
import { setStatus } from '../core/status.js';

const WRAPPED = Symbol.for('tovalune.trace');

/** Writes one trace line to the first sink present; `__tvDbg` (always present) records nothing. */
export function traceLine(win, line) {
  if (typeof win.__tvDbg?.log === 'function') return win.__tvDbg.log(line);
  if (typeof win.DebugLog?.add === 'function') return win.DebugLog.add('dbg', line, null, 'dbg');
  return setStatus(win, `[DBG] ${line}`);
}

const safeTrace = (win, line) => attempt('trace sink', () => traceLine(win, line));

/** `fn` with a trace line before each call; the same arguments, `this` and result. */
export function traced(win, fn, line) {
  if (typeof fn !== 'function' || fn[WRAPPED]) return fn;
  const wrapper = function tracedCall(...args) {
    safeTrace(win, line);
    return fn.apply(this, args);
  };
  wrapper[WRAPPED] = true;
  return wrapper;
}

export function installTracePoints(win) {
  for (const [name, line] of [
    ['previewTrack', 'previewTrack() -> MIDI START'],
    ['stopMidiPreview', 'stopMidiPreview() -> MIDI STOP'],
  ]) {
    wrap(
      win,
      name,
      (next, ...args) => {
        safeTrace(win, line);
        return next(...args);
      },
      'trace',
    );
  }
  for (const ctor of [win.AudioContext, win.webkitAudioContext]) {
    const proto = ctor?.prototype;
    if (!proto) continue;
    for (const [name, line] of [
      ['resume', 'AudioContext.resume()'],
      ['suspend', 'AudioContext.suspend()'],
    ]) {
      if (Object.hasOwn(proto, name)) proto[name] = traced(win, proto[name], line);
    }
  }
  safeTrace(win, 'DEBUG HOOKS READY');
}
