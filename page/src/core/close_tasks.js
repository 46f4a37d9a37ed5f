// Work the page finishes before its window closes: the host asks the page (through __tvBeforeClose) and waits a few
// seconds for the answer. Each area adds what it still has to write; a failure is reported, the others still run.
import { report } from './report.js';

const tasks = new WeakMap();

/** Adds `task()` (it may answer a promise) to what runs before the window closes. */
export function beforeWindowClose(win, label, task) {
  if (!tasks.has(win)) tasks.set(win, new Map());
  tasks.get(win).set(label, task);
}

/** Runs every task at once and resolves when all have ended. */
export async function runCloseTasks(win) {
  const list = [...(tasks.get(win)?.entries() ?? [])];
  await Promise.all(
    list.map(async ([label, task]) => {
      try {
        await task();
      } catch (error) {
        report(`before close: ${label}`, error);
      }
    }),
  );
}
