// Headless Chromium (Debian's) driven by playwright-core, serving page/dist from a loopback server.
import { after, before } from 'node:test';
import { createServer } from 'node:http';
import { createReadStream, mkdirSync, readFileSync, existsSync, statSync } from 'node:fs';
import { dirname, extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const pageRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const distDir = join(pageRoot, 'dist');
/** Screenshots and other artefacts for a person to look at. */
export const outputDir = join(pageRoot, '..', 'test-output');

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.svg': 'image/svg+xml',
  '.gif': 'image/gif',
  '.wasm': 'application/wasm',
  '.sf2': 'application/octet-stream',
};

/**
 * Serves `root` on 127.0.0.1 with the embedded table's fallback: unknown paths answer index.html.
 * `mounts` maps a URL path to a file outside `root` (e.g. a SoundFont from /usr/share/sounds/sf2), streamed.
 * `served` lists every path asked for, in order (also requests made by workers and worklets).
 */
export async function serveDist(root = distDir, { mounts = {} } = {}) {
  if (!existsSync(join(root, 'index.html'))) throw new Error(`page not built: ${root} (run node page/build.mjs)`);
  const served = [];
  const server = createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    served.push(url.pathname);
    const mounted = mounts[decodeURIComponent(url.pathname)];
    if (mounted) {
      res.writeHead(200, {
        'content-type': TYPES[extname(mounted)] ?? 'application/octet-stream',
        'content-length': statSync(mounted).size,
      });
      createReadStream(mounted, { highWaterMark: 1 << 20 }).pipe(res);
      return;
    }
    let path = normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, '');
    if (path === '' || path.endsWith('/')) path += 'index.html';
    let file = join(root, path);
    if (!file.startsWith(root) || !existsSync(file)) file = join(root, 'index.html');
    res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, served, close: () => new Promise((r) => server.close(r)) };
}

// How long a test waits for a condition before it fails.
export const WAIT_LIMIT_MS = 600000;

const LAUNCH = {
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--autoplay-policy=no-user-gesture-required',
  ],
};

/**
 * The browser of a test file: a Chromium of its own, or the running browser that TV_CHROMIUM_WS names (closing it
 * then only disconnects this file).
 */
export async function launchBrowser() {
  const shared = process.env.TV_CHROMIUM_WS;
  const browser = shared ? await chromium.connect(shared) : await chromium.launch(LAUNCH);
  // Tests wait for conditions, never for a fixed time: a busy machine may take long to load or answer a page. A wait
  // that never comes true still ends, after ten minutes, so a broken page fails the run instead of hanging it. The
  // limit is set on every context, so pages of a context a test opens itself have it too.
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (...args) => {
    const context = await newContext(...args);
    context.setDefaultTimeout(WAIT_LIMIT_MS);
    return context;
  };
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async (...args) => {
    const page = await newPage(...args);
    page.setDefaultTimeout(WAIT_LIMIT_MS);
    return page;
  };
  return browser;
}

export function screenshotPath(name) {
  mkdirSync(outputDir, { recursive: true });
  return join(outputDir, `${name}.png`);
}

/**
 * One server of page/dist and one browser for a test file: started before its tests, closed after them. The
 * callback receives both once they run.
 */
export function useBrowser(ready, serveOptions = undefined) {
  let server;
  let browser;
  before(async () => {
    server = await serveDist(undefined, serveOptions);
    browser = await launchBrowser();
    ready(server, browser);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });
}
