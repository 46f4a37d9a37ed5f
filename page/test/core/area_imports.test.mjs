// The page's areas import in one direction: no two areas import each other (core, imported by all, imports none).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import * as espree from 'espree';

const src = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src');

/** The relative module paths one source imports, statically or by import(). */
export function importedPaths(source) {
  const ast = espree.parse(source, { ecmaVersion: 'latest', sourceType: 'module' });
  const found = [];
  const visit = (node) => {
    if (!node || typeof node.type !== 'string') return;
    if (node.source?.type === 'Literal' && typeof node.source.value === 'string') found.push(node.source.value);
    for (const value of Object.values(node)) {
      if (Array.isArray(value)) value.forEach(visit);
      else if (value && typeof value.type === 'string') visit(value);
    }
  };
  visit(ast);
  return found.filter((path) => path.startsWith('.'));
}

/** Map area -> Map(imported area -> files of the area that import it). */
function areaGraph() {
  const graph = new Map();
  for (const file of readdirSync(src, { recursive: true }).filter((f) => f.endsWith('.js') && f.includes('/'))) {
    const area = file.split('/')[0];
    for (const path of importedPaths(readFileSync(join(src, file), 'utf8'))) {
      const target = normalize(join(dirname(file), path)).split('/')[0];
      if (target === area) continue;
      if (!graph.has(area)) graph.set(area, new Map());
      const edges = graph.get(area);
      if (!edges.has(target)) edges.set(target, []);
      edges.get(target).push(file);
    }
  }
  return graph;
}

test('the import reader sees static imports, re-exports and import()', () => {
  const paths = importedPaths(`
    import { a } from './a.js';
    import '../b/side.js';
    export { c } from '../c/c.js';
    export * from './d.js';
    const e = await import('../e/e.js');
    import x from 'node:fs';
  `);
  assert.deepEqual(paths, ['./a.js', '../b/side.js', '../c/c.js', './d.js', '../e/e.js']);
});

test('no two areas import each other, and core imports no area', () => {
  const graph = areaGraph();
  const pairs = [];
  for (const [area, edges] of graph) {
    for (const [target, files] of edges) {
      if (area < target && graph.get(target)?.has(area)) {
        pairs.push(`${area} <-> ${target}: ${files.join(', ')} | ${graph.get(target).get(area).join(', ')}`);
      }
    }
  }
  assert.deepEqual(pairs, [], 'move the shared function to the area both may import, or to core');
  assert.deepEqual([...(graph.get('core')?.keys() ?? [])], [], 'core is imported by the areas, never the reverse');
});
