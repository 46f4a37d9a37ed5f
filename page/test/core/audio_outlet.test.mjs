// Every sound of the page reaches an audio context's destination through the context's outlet: a node that feeds the
// destination itself would go on rendering into the web view's output while the sound area takes the outlet off and
// suspends the context, which is what leaves that output stuck.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import * as espree from 'espree';

const src = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src');
const OUTLET = 'core/audio_outlet.js';

/** The lines of `source` that read a `.destination` property (a call such as `audio.destination(ctx)` is not one). */
export function destinationReads(source) {
  const ast = espree.parse(source, { ecmaVersion: 'latest', sourceType: 'module', loc: true });
  const lines = [];
  const visit = (node, parent) => {
    if (!node || typeof node.type !== 'string') return;
    const read = node.type === 'MemberExpression' && !node.computed && node.property.name === 'destination';
    if (read && !(parent?.type === 'CallExpression' && parent.callee === node)) lines.push(node.loc.start.line);
    for (const value of Object.values(node)) {
      if (Array.isArray(value)) value.forEach((child) => visit(child, node));
      else if (value && typeof value.type === 'string') visit(value, node);
    }
  };
  visit(ast, null);
  return lines;
}

test('the scan finds a destination read and leaves calls and other names alone', () => {
  const cases = [
    ['gain.connect(ctx.destination);', [1]],
    ['const out = c.destination;\nout.x = 1;', [1]],
    ['chain(osc, g, audio.destination(ctx));', []],
    ["k.globalCompositeOperation = 'destination-in';", []],
  ];
  for (const [source, lines] of cases) assert.deepEqual(destinationReads(source), lines, source);
});

test('no page module reaches an audio destination but the outlet', () => {
  const found = readdirSync(src, { recursive: true })
    .filter((file) => file.endsWith('.js') && file !== OUTLET)
    .flatMap((file) => destinationReads(readFileSync(join(src, file), 'utf8')).map((line) => `${file}:${line}`));
  assert.deepEqual(found, [], 'connect through audioOutlet(ctx) of core/audio_outlet.js');
  assert.ok(destinationReads(readFileSync(join(src, OUTLET), 'utf8')).length > 0, 'the outlet itself is scanned');
});
