// CPU time of the renderers' main threads (Linux /proc): unlike Chromium's own durations, which are wall time, it
// does not grow while a busy machine leaves the thread waiting for a processor.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';

const TICKS_PER_SEC = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim()) || 100;

/** Fields after the command name of a /proc stat line (the name may hold spaces and parentheses). */
const statFields = (text) => text.slice(text.lastIndexOf(')') + 2).split(' ');

function descendants(root) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let ppid;
    try {
      ppid = Number(statFields(readFileSync(`/proc/${name}/stat`, 'utf8'))[1]);
    } catch {
      continue; // the process ended while we looked
    }
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(name));
  }
  const out = [];
  const todo = [root];
  while (todo.length) {
    for (const child of children.get(todo.pop()) ?? []) {
      out.push(child);
      todo.push(child);
    }
  }
  return out;
}

/** Milliseconds of CPU used so far by the main thread (its first thread) of every renderer under this process. */
export function rendererMainCpu() {
  const out = new Map();
  for (const pid of descendants(process.pid)) {
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      const f = statFields(readFileSync(`/proc/${pid}/task/${pid}/stat`, 'utf8'));
      out.set(pid, ((Number(f[11]) + Number(f[12])) * 1000) / TICKS_PER_SEC);
    } catch {
      // the process ended while we looked
    }
  }
  return out;
}

/** The largest CPU time a renderer main thread used between two readings (the page's own renderer). */
export function busiestDelta(before, after) {
  let best = 0;
  for (const [id, ms] of after) best = Math.max(best, ms - (before.get(id) ?? 0));
  return best;
}
