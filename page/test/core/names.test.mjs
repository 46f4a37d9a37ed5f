// The page's window-level names against the table of core/names: a name the page binds or calls must be listed, a
// name listed as the page's must be bound by some module, and a name another party defines by none.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { TABLE } from '../../src/core/names/index.js';
import { scanSource, scanTree } from '../support/surface_scan.mjs';

const src = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src');
const uses = scanTree(src);
const where = (u) => [...u.bind, ...u.read, ...u.call].join(', ');

test('every window-level name the page binds, reads or calls is in the table', () => {
  const unknown = [...uses].filter(([name]) => !TABLE.has(name)).map(([name, u]) => `${name} (${where(u)})`);
  assert.deepEqual(unknown, [], 'add these names to page/src/core/names/<area>.js, or stop using them');
});

test('every bind names its window-level names where the check can read them', () => {
  assert.deepEqual(uses.unread, [], 'bind from an object literal: bindAll(win, { name: value })');
});

test('outside the surface, every window name is written out where the check can read it', () => {
  // The surface reaches names through a key on purpose: it checks each one against the table as it runs.
  const hidden = uses.computed.filter((at) => !at.startsWith('core/surface.js:'));
  assert.deepEqual(hidden, [], 'name the window name itself (win.someName), not a key held in a variable');
});

test("each of the page's names is bound by a module of the page, a name from outside by none", () => {
  const boundButMissing = [];
  const outsideButBound = [];
  for (const [name, { outside }] of TABLE) {
    const bound = (uses.get(name)?.bind.size ?? 0) > 0;
    if (!outside && !bound) boundButMissing.push(name);
    if (outside && bound) outsideButBound.push(`${name} (${[...uses.get(name).bind].join(', ')})`);
  }
  assert.deepEqual(boundButMissing, [], 'bind these, or take them out of the table');
  assert.deepEqual(outsideButBound, [], 'the page binds these: list them as its own');
});

test('the scanner sees each way of reaching a window name', () => {
  const found = scanSource(`
    import { bind, call, wrap } from '../core/surface.js';
    Object.assign(win, { a1: 1 });
    bind(win, 'a2', 2);
    win.a3 = 3;
    Object.defineProperty(win, 'a8', { get: () => 8 });
    call(win, 'a4');
    wrap(win, 'a5', (next) => next(), 'k');
    const x = win.a6 + window['a7'] + win.document.title;
    fn.call(win, 'not a name');
    Object.assign(win, names(win));
    win[key] = win[other];
  `).map(({ name, use }) => `${use} ${name}`);
  assert.deepEqual(found, [
    'bind a1',
    'bind a2',
    'bind a3',
    'bind a8',
    'call a4',
    'call a5',
    'read a6',
    'read a7',
    'unread ',
    'computed ',
    'computed ',
  ]);
});
