// Reads page/src and lists every window-level name the page binds, reads or calls by name, with the files that
// touch it. A name counts when the code reaches it through the window object (`win`, `window`, `globalThis`), binds
// it with Object.assign(win, {...}) or through the surface (`bind`, `bindAll`, `bindState`), or names it as text to
// the surface's `call`, `has` or `wrap`. Browser names (document, setTimeout, ...) are left out. A name reached
// through a computed key (`win[name]`) cannot be read here: it is listed as `computed`, so that a check can refuse it
// outside the surface itself.
import { readFileSync, readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
import * as espree from 'espree';
import globals from 'globals';

const WINDOW_IDS = new Set(['win', 'window', 'globalThis']);
const BROWSER = new Set([...Object.keys(globals.browser), ...Object.keys(globals.builtin), 'AudioWorkletNode']);
const BIND_FNS = new Set(['bind', 'bindState', 'wrapPoint']);
const BIND_ALL_FNS = new Set(['bindAll']);
const USE_FNS = new Set(['call', 'callAsync', 'has', 'wrap', 'lookup']);

function walk(node, visit, parent = null) {
  if (!node || typeof node.type !== 'string') return;
  visit(node, parent);
  for (const key of Object.keys(node)) {
    if (key === 'parent') continue;
    const value = node[key];
    if (Array.isArray(value)) value.forEach((child) => walk(child, visit, node));
    else if (value && typeof value.type === 'string') walk(value, visit, node);
  }
}

const propName = (prop, computed) =>
  !computed && prop.type === 'Identifier'
    ? prop.name
    : prop.type === 'Literal' && typeof prop.value === 'string'
      ? prop.value
      : null;

// A method counts only on the surface's namespace (`surface.call`): `fn.call(win, ...)` is Function.prototype.call.
const calleeName = (callee) =>
  callee.type === 'Identifier'
    ? callee.name
    : callee.type === 'MemberExpression' && !callee.computed && callee.object.name === 'surface'
      ? callee.property.name
      : null;

/**
 * Every use of a window-level name in one module's source: [{ name, use: 'bind' | 'read' | 'call', line }],
 * { name: '', use: 'unread', line } for a bind of names the scanner cannot read, and { name: '', use: 'computed',
 * line } for a window name reached through a key the scanner cannot read.
 */
export function scanSource(source) {
  const ast = espree.parse(source, { ecmaVersion: 'latest', sourceType: 'module', loc: true });
  const uses = [];
  const add = (name, use, node) => {
    if (name && !BROWSER.has(name)) uses.push({ name, use, line: node.loc.start.line });
  };
  walk(ast, (node, parent) => {
    if (node.type === 'MemberExpression' && node.object.type === 'Identifier' && WINDOW_IDS.has(node.object.name)) {
      const written = parent?.type === 'AssignmentExpression' && parent.left === node;
      const name = propName(node.property, node.computed);
      if (name) add(name, written ? 'bind' : 'read', node);
      else uses.push({ name: '', use: 'computed', line: node.loc.start.line });
    }
    if (node.type !== 'CallExpression') return;
    const fn = calleeName(node.callee);
    const [first, second] = node.arguments;
    const target = first?.type === 'Identifier' && WINDOW_IDS.has(first.name);
    const objectFn =
      node.callee.type === 'MemberExpression' && node.callee.object.name === 'Object'
        ? node.callee.property.name
        : null;
    const objectAssign = objectFn === 'assign';
    if ((objectAssign || BIND_ALL_FNS.has(fn)) && target && second?.type === 'ObjectExpression') {
      for (const p of second.properties) if (p.type === 'Property') add(propName(p.key, p.computed), 'bind', p);
    }
    // Names bound from an object the scanner cannot read (a call's answer, a variable) escape the table's check.
    if (
      (objectAssign || BIND_ALL_FNS.has(fn)) &&
      target &&
      node.arguments.slice(1).some((a) => a.type !== 'ObjectExpression')
    ) {
      uses.push({ name: '', use: 'unread', line: node.loc.start.line });
    }
    if (second?.type === 'Literal' && typeof second.value === 'string' && target) {
      if (BIND_FNS.has(fn)) add(second.value, 'bind', node);
      else if (USE_FNS.has(fn) || /^call/.test(fn ?? '')) add(second.value, 'call', node);
    }
    if (objectFn === 'defineProperty' && target && second?.type === 'Literal') add(second.value, 'bind', node);
  });
  return uses;
}

/**
 * Scans every .js file below `dir`: Map name -> { bind: Set(files), read: Set(files), call: Set(files) }; the map's
 * `unread` lists the places (file:line) that bind names the scanner cannot read, its `computed` the places that
 * reach a window name through a key it cannot read.
 */
export function scanTree(dir) {
  const names = new Map();
  const unread = [];
  const computed = [];
  names.unread = unread;
  names.computed = computed;
  const files = readdirSync(dir, { recursive: true }).filter((f) => f.endsWith('.js'));
  for (const file of files) {
    const rel = relative(dir, join(dir, file));
    for (const { name, use, line } of scanSource(readFileSync(join(dir, file), 'utf8'))) {
      if (use === 'unread' || use === 'computed') {
        (use === 'unread' ? unread : computed).push(`${rel}:${line}`);
        continue;
      }
      if (!names.has(name)) names.set(name, { bind: new Set(), read: new Set(), call: new Set() });
      names.get(name)[use].add(rel);
    }
  }
  return names;
}
