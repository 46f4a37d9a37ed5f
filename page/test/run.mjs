// Runs the page tests with node's test runner: `unit` runs page/test/<area>/*.test.mjs, `e2e` page/test/e2e/*.test.mjs.
import { spawn } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const kind = process.argv[2] ?? 'unit';

const all = readdirSync(here, { recursive: true })
  .filter((name) => name.endsWith('.test.mjs'))
  .map((name) => join(here, name))
  .sort();
const files = all.filter((file) => relative(here, file).startsWith(`e2e${sep}`) === (kind === 'e2e'));
if (files.length === 0) {
  console.log(`no ${kind} tests`);
  process.exit(0);
}
// Each end-to-end file starts a Chromium of its own (support/browser.mjs), so that no file's stuck page or busy audio
// holds up another's. TV_CHROMIUM_WS still connects the files to one running browser, for a run by hand.
const child = spawn(process.execPath, ['--test', '--test-reporter=spec', ...files], { stdio: 'inherit' });
const status = await new Promise((resolve) => child.on('exit', (code) => resolve(code ?? 1)));
process.exit(status);
