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
// The end-to-end files share one Chromium: each file connects to it (support/browser.mjs) instead of starting its own.
let server = null;
if (kind === 'e2e' && !process.env.TV_CHROMIUM_WS) {
  const { launchBrowserServer } = await import('./e2e/support/browser.mjs');
  server = await launchBrowserServer();
}
const env = server ? { ...process.env, TV_CHROMIUM_WS: server.wsEndpoint() } : process.env;
// Spawned, not run synchronously: the shared Chromium's server lives in this process and must keep answering.
const child = spawn(process.execPath, ['--test', '--test-reporter=spec', ...files], { stdio: 'inherit', env });
const status = await new Promise((resolve) => child.on('exit', (code) => resolve(code ?? 1)));
await server?.close();
process.exit(status);
