// The page's surface: the window-level names every area binds or calls, checked against the table in names/.
// An area binds its names here, calls another area's name through `call` (a missing function is skipped, a throw is
// reported), and extends a wrap point through `wrap` (an ordered list of wrappers owned by the function's area).
import { TABLE } from './names/index.js';
import { report } from './report.js';

const points = new WeakMap();

function known(name, use) {
  if (TABLE.has(name)) return true;
  report(`${use} of window name ${name}`, new Error(`${name} is not in the table of window names (core/names)`));
  return false;
}

/** The table row of `name`: { area, kind: 'function' | 'state' | 'wrap', outside }, or undefined. */
export function entryOf(name) {
  return TABLE.get(name);
}

/** Binds `value` as the window-level name `name`; a wrap point's function becomes the point's base. */
export function bind(win, name, value) {
  known(name, 'bind');
  if (TABLE.get(name)?.kind === 'wrap' && typeof value === 'function') return void wrapPoint(win, name, value);
  win[name] = value;
}

/** Binds every property of `names` (an object of name: value). */
export function bindAll(win, names) {
  for (const [name, value] of Object.entries(names)) bind(win, name, value);
}

/** Binds `name` as an accessor: each read calls `get`, each write `set` (a write is ignored without `set`). */
export function bindState(win, name, { get, set }) {
  known(name, 'bind');
  Object.defineProperty(win, name, { get, set: set ?? (() => {}), configurable: true, enumerable: true });
}

/** Whether the window-level function `name` is bound now. */
export function has(win, name) {
  return known(name, 'lookup') && typeof win[name] === 'function';
}

/**
 * Calls the window-level function `name` of another area: its result, or undefined when it is not bound (yet) or
 * throws; a throw is reported once under the name.
 */
export function call(win, name, ...args) {
  if (!known(name, 'call')) return undefined;
  const fn = win[name];
  if (typeof fn !== 'function') return undefined;
  try {
    return fn(...args);
  } catch (error) {
    report(name, error);
    return undefined;
  }
}

function chainOf(point) {
  let fn = point.base ?? (() => undefined);
  for (const { wrapper } of point.wrappers) {
    const inner = fn;
    fn = (...a) => wrapper(inner, ...a);
  }
  return fn;
}

function pointOf(win, name) {
  let map = points.get(win);
  if (!map) points.set(win, (map = new Map()));
  let point = map.get(name);
  if (!point) {
    point = { base: undefined, wrappers: [], chain: null };
    // The chain of wrappers is put together once per change of the point, not per call: some run on every note.
    point.run = (...args) => (point.chain ??= chainOf(point))(...args);
    map.set(name, point);
  }
  return point;
}

/**
 * Declares the wrap point `name` with its base function (owned by the calling area) and binds the window name to
 * the point's runner: a call runs the wrappers, the last added outermost, down to the base.
 */
export function wrapPoint(win, name, base) {
  known(name, 'bind');
  const point = pointOf(win, name);
  point.base = base;
  point.chain = null;
  win[name] = point.run;
  return point.run;
}

/**
 * Adds `wrapper(next, ...args)` around the wrap point `name`; `key` names the wrapper so that it is added only once.
 * Answers false when a wrapper of that key is there already. A function bound before the point exists becomes its base.
 */
export function wrap(win, name, wrapper, key) {
  known(name, 'wrap');
  const point = pointOf(win, name);
  if (point.wrappers.some((w) => w.key === key)) return false;
  if (!point.base && typeof win[name] === 'function' && win[name] !== point.run) point.base = win[name];
  point.wrappers.push({ key, wrapper });
  point.chain = null;
  win[name] = point.run;
  return true;
}

/** The keys of the wrappers of `name`, innermost first. */
export function hooks(win, name) {
  return (
    points
      .get(win)
      ?.get(name)
      ?.wrappers.map((w) => w.key) ?? []
  );
}

/** As `call`, for a function that answers a promise: a rejection is reported once under the name. */
export async function callAsync(win, name, ...args) {
  try {
    return await call(win, name, ...args);
  } catch (error) {
    report(name, error);
    return undefined;
  }
}
