// For bench/startup/marks.sh. Two commands:
//   node marks.mjs make SOURCE OUT: builds the page of the source tree SOURCE unminified into OUT (a copy of the page
//     and its build tools, so SOURCE is left as it is), marks each module boundary of the bundle
//     (`__m.push([file, time])`) and puts marks_probe.js first in the head.
//   node marks.mjs sum FILE: FILE holds one "TVMARKS <json>" line per start; prints the medians over the starts: the
//     time each module's top level took (to the next boundary), the start-up hooks and the calls that made the engine
//     resolve styles or lay out, by phase and by caller, the costliest first.
import { execFileSync } from 'node:child_process';
import { cpSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [command, ...args] = process.argv.slice(2);

function make(source, out) {
  rmSync(out, { recursive: true, force: true });
  for (const part of ['page', 'tools']) {
    cpSync(join(source, part), join(out, part), { recursive: true, filter: (p) => !/\/page\/(dist|test)$/.test(p) });
  }
  symlinkSync(join(source, 'node_modules'), join(out, 'node_modules'));
  // Every guarded step (`attempt`, which the start-up hooks run through) is timed under its label.
  const report = join(out, 'page/src/core/report.js');
  const timedAttempt = `export function attempt(label, fn, fallback = undefined) {
  const start = performance.now();
  try {
    return attemptUntimed(label, fn, fallback);
  } finally {
    globalThis.__steps?.push([label, performance.now() - start, document.readyState]);
  }
}
function attemptUntimed(`;
  writeFileSync(report, readFileSync(report, 'utf8').replace('export function attempt(', timedAttempt));
  execFileSync('node', ['page/build.mjs'], { cwd: out, env: { ...process.env, TOVALUNE_PAGE_DEBUG: '1' } });
  const assets = join(out, 'page/dist/assets');
  const scripts = ['index.js', ...readdirSync(join(assets, 'chunks')).map((name) => `chunks/${name}`)];
  for (const name of scripts) {
    const text = readFileSync(join(assets, name), 'utf8');
    const marked = text.replace(
      /^\/\/ (page\/src\/\S+)$/gm,
      (line, file) => `__m.push(["${file}", performance.now()]);\n${line}`,
    );
    writeFileSync(join(assets, name), `${marked}\n__m.push(["end ${name}", performance.now()]);\n`);
  }
  const html = join(out, 'page/dist/index.html');
  const probe = readFileSync(join(here, 'marks_probe.js'), 'utf8');
  writeFileSync(html, readFileSync(html, 'utf8').replace('<head>', `<head>\n<script>${probe}</script>`));
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : 0;
};

/** Medians over the starts of sums by key, the `top` largest. */
function table(runs, keysOf, top) {
  const totals = new Map();
  runs.forEach((run, i) => {
    for (const [key, ms] of keysOf(run)) {
      if (!totals.has(key)) totals.set(key, new Array(runs.length).fill(0));
      totals.get(key)[i] += ms;
    }
  });
  return [...totals]
    .map(([key, all]) => [median(all), key])
    .sort((a, b) => b[0] - a[0])
    .slice(0, top);
}

function sum(file) {
  const runs = readFileSync(file, 'utf8')
    .split('\n')
    .filter((line) => line.includes('TVMARKS '))
    .map((line) => JSON.parse(line.slice(line.indexOf('TVMARKS ') + 8)));
  const show = (title, rows) => {
    console.log(`${title} (median ms over ${runs.length} starts)`);
    for (const [ms, key] of rows) console.log(`  ${ms.toFixed(1).padStart(6)}  ${key}`);
  };
  const at = (name) => median(runs.map((r) => r.marks.find(([n]) => n === name)?.[1] ?? 0));
  const first = median(runs.map((r) => r.marks.find(([n]) => n.startsWith('page/src'))?.[1] ?? 0));
  const parsed = median(runs.map((r) => r.parsed));
  console.log(
    `document parsed ${parsed.toFixed(0)}, first module ${first.toFixed(0)}, DOMContentLoaded ${at('DOMContentLoaded').toFixed(0)}, load ${at('load').toFixed(0)}`,
  );
  for (const run of runs) {
    const load = run.marks.find(([n]) => n === 'load')[1];
    const frames = run.frames
      .filter(([t]) => t < load + 50)
      .map(([t, done]) => `${t.toFixed(0)}+${(done - t).toFixed(0)}`);
    console.log(`  frames (start+until the next task): ${frames.join(' ')}`);
  }
  const untilLoad = (run) => run.marks.slice(0, run.marks.findIndex(([n]) => n === 'load') + 1);
  const modules = (run) =>
    untilLoad(run)
      .slice(0, -1)
      .map(([name, t], i) => [name, untilLoad(run)[i + 1][1] - t]);
  const area = (name) => name.replace(/^page\/src\/([^/]+)\/.*/, '$1');
  show(
    'top level by area',
    table(runs, (run) => modules(run).map(([n, ms]) => [area(n), ms]), 25),
  );
  show('top level by module', table(runs, modules, 25));
  show(
    'forced style or layout by phase',
    table(runs, (run) => run.forced.map(([p, , ms]) => [p, ms]), 10),
  );
  const site = (stack) => stack.replace(/@[^ ]*\/assets\//g, '@').replace(/:\d+(?= |$)/g, '');
  show(
    'forced by caller',
    table(runs, (run) => run.forced.map(([p, what, ms, s]) => [`${p} ${what} ${site(s)}`, ms]), 30),
  );
  const steps = (run) => run.steps.filter(([, , state]) => state !== 'complete').map(([label, ms]) => [label, ms]);
  show('guarded steps before load (inclusive of the steps inside)', table(runs, steps, 30));
  show(
    'start-up hooks',
    table(runs, (run) => run.hooks.map(([type, ms, s]) => [`${type} ${site(s)}`, ms]), 30),
  );
}

if (command === 'make') make(args[0], args[1]);
else if (command === 'sum') sum(args[0]);
else throw new Error('usage: marks.mjs make SOURCE OUT | sum FILE');
