// Fuzzes the page's parsers of outside input with fast-check, each target in a worker of its own for a share of the
// time, seeded from the fixtures. A target fails on an error that is not the parser's own, on an input that takes
// longer than INPUT_SECONDS, or when its worker runs out of memory; the input is written to test-output/page-fuzz/.
//   node page/fuzz/run.mjs [total seconds (default 60)] [target ...]
// FUZZ_SEED fixes fast-check's seed (a failure prints the seed it ran with).
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';
import { INPUT_SECONDS } from './check.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const total = Number(process.argv[2] ?? 60);
const named = process.argv.slice(3);
const targets = named.length
  ? named
  : readdirSync(join(here, 'targets'))
      .filter((f) => f.endsWith('.mjs'))
      .map((f) => f.slice(0, -4))
      .sort();
const seconds = Math.max(5, Math.floor(total / targets.length));
const seed = process.env.FUZZ_SEED ? Number(process.env.FUZZ_SEED) : Date.now() % 2 ** 31;
const WATCH_MS = (INPUT_SECONDS + 5) * 1000;

function keep(target, what, input) {
  const dir = join(here, '..', '..', 'test-output', 'page-fuzz');
  mkdirSync(dir, { recursive: true });
  const file = join(dir, `${target}-${what}.json`);
  const text = input instanceof Uint8Array ? { bytes: Buffer.from(input).toString('base64') } : input;
  writeFileSync(file, JSON.stringify(text));
  return file;
}

/** Runs one target; answers its summary line, or throws with what went wrong. */
function fuzz(target) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(join(here, 'worker.mjs'), {
      workerData: { target, seconds, seed },
      resourceLimits: { maxOldGenerationSizeMb: 1024 },
    });
    let last = { input: null, at: Date.now() };
    let done = false;
    const finish = (fn, value) => {
      if (done) return;
      done = true;
      clearInterval(watch);
      fn(value);
    };
    const watch = setInterval(() => {
      if (Date.now() - last.at < WATCH_MS) return;
      const file = keep(target, 'hang', last.input);
      worker.terminate();
      finish(reject, new Error(`an input did not return within ${WATCH_MS / 1000} s (kept in ${file})`));
    }, 1000);
    worker.on('message', (m) => {
      if (m.type === 'input') last = { input: m.input, at: Date.now() };
      else if (m.type === 'done') finish(resolve, m.summary);
      else if (m.type === 'fail') {
        finish(reject, new Error(`${m.message}\n(kept in ${keep(target, 'fail', m.input ?? last.input)})`));
      }
    });
    worker.on('error', (error) => {
      const file = keep(target, 'crash', last.input);
      finish(reject, new Error(`${error.code ?? ''} ${error.message} on the input kept in ${file}`));
    });
    worker.on('exit', (code) => finish(reject, new Error(`the worker ended (${code}) before its report`)));
  });
}

let failed = 0;
console.log(`page fuzz: ${targets.length} targets, ${seconds} s each, seed ${seed}`);
for (const target of targets) {
  try {
    console.log(`== ${target}: ${await fuzz(target)}`);
  } catch (error) {
    failed += 1;
    console.log(`== ${target}: FAILED\n${error.message}`);
  }
}
process.exit(failed ? 1 : 0);
