// Prints the time and memory of parsing the generated programs with the page's instrument parser; asserts nothing.
//   node bench/sfz/parse.mjs [SFZ_MODULE_DIR] [TIMEOUT_SECONDS]
// SFZ_MODULE_DIR (default page/src/sfz) lets the same run measure another copy of the parser, e.g. an older one
// unpacked with `git archive`. Each parse runs in its own process so its peak memory is its own; the floor is the
// same text split into lines and tokens, which any parser of it has to do.
import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { PROGRAMS, wideGroupProgram } from './program_gen.mjs';

const self = fileURLToPath(import.meta.url);

async function child(dir, which, floor) {
  const { groupOps, regions } = PROGRAMS[which];
  const text = wideGroupProgram(groupOps, regions);
  const { newParseState, parseFile } = await import(pathToFileURL(resolve(dir, 'parser.js')));
  const { buildPatch } = await import(pathToFileURL(resolve(dir, 'regions.js')));
  const before = process.memoryUsage().rss;
  const t = performance.now();
  let count;
  if (floor) {
    count = 0;
    for (const line of text.split('\n')) count += line.split(/\s+/).filter((tok) => tok.includes('=')).length;
  } else {
    const state = newParseState();
    await parseFile(async () => text, 'x.sfz', state);
    count = buildPatch(state.regions).length;
  }
  const ms = performance.now() - t;
  const peak = process.resourceUsage().maxRSS * 1024 - before;
  console.log(JSON.stringify({ ms, mb: Math.max(0, peak) / 2 ** 20, bytes: text.length, count }));
}

function measure(dir, which, floor, timeout) {
  try {
    const out = execFileSync(process.execPath, [self, '--child', dir, String(which), floor ? '1' : '0'], {
      timeout: timeout * 1000,
      maxBuffer: 1 << 20,
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    return JSON.parse(String(out).trim().split('\n').pop());
  } catch (error) {
    return { failed: error.signal === 'SIGTERM' ? `not done within ${timeout} s` : 'ran out of memory or failed' };
  }
}

if (process.argv[2] === '--child') {
  await child(process.argv[3], Number(process.argv[4]), process.argv[5] === '1');
} else {
  const dir = process.argv[2] ?? 'page/src/sfz';
  const timeout = Number(process.argv[3] ?? 300);
  console.log(`instrument parser of ${dir}`);
  PROGRAMS.forEach((p, i) => {
    const floor = measure(dir, i, true, timeout);
    const ours = measure(dir, i, false, timeout);
    const size = `${(floor.bytes / 1024).toFixed(0)} KB (${p.groupOps} group opcodes x ${p.regions} regions)`;
    if (ours.failed) {
      console.log(`${size}: ${ours.failed}; floor ${floor.ms.toFixed(1)} ms`);
      return;
    }
    console.log(
      `${size}: ${ours.ms.toFixed(1)} ms, ${ours.mb.toFixed(1)} MB peak; ` +
        `floor (split into lines and tokens) ${floor.ms.toFixed(1)} ms, ${floor.mb.toFixed(1)} MB; ` +
        `ratio ${(ours.ms / floor.ms).toFixed(1)} (time), ${ours.count} regions`,
    );
  });
}
