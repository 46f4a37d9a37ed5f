// One target's run: its seeds first, then fast-check's inputs until the time is up; every input is announced to the
// runner before it runs, so an input that hangs is known.
import fc from 'fast-check';
import { parentPort, workerData } from 'node:worker_threads';
import { checkInput } from './check.mjs';

const { target: name, seconds, seed } = workerData;
const target = await (await import(`./targets/${name}.mjs`)).makeTarget(fc);
let runs = 0;

async function one(input) {
  parentPort.postMessage({ type: 'input', input });
  runs += 1;
  await checkInput(target, input);
}

try {
  for (const input of target.seeds) await one(input);
  const seedCount = runs;
  const out = await fc.check(
    fc.asyncProperty(target.arbitrary, (input) => one(input)),
    { seed, numRuns: Number.MAX_SAFE_INTEGER, interruptAfterTimeLimit: seconds * 1000 },
  );
  if (out.failed) {
    const message = `seed ${out.seed}, path ${out.counterexamplePath}: ${out.errorInstance?.stack ?? out.error}`;
    parentPort.postMessage({ type: 'fail', message, input: out.counterexample?.[0] ?? null });
  } else {
    parentPort.postMessage({ type: 'done', summary: `${runs} inputs (${seedCount} seeds) in ${seconds} s` });
  }
} catch (error) {
  // a seed that fails: it is the last input announced
  parentPort.postMessage({ type: 'fail', message: String(error?.stack ?? error), input: null });
}
