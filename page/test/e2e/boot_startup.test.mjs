import { test } from 'node:test';
import assert from 'node:assert/strict';

import { screenshotPath, useBrowser } from './support/browser.mjs';
import { BROWSER_USER_DATA_PATH, fakeBrowserHost } from '../support/browser_host.mjs';

let server;
let browser;
useBrowser((s, b) => {
  server = s;
  browser = b;
});

const STORED = JSON.stringify({
  version: 1,
  kind: 'tovalune-user-data',
  saved_at_utc: '2026-01-01T00:00:00.000Z',
  settings: { carnettoTheme: 'light', tvSaxKey: 'tenor' },
  recents: [],
  favorites: [],
  favoritesMeta: {},
  aiLearning: null,
});

/** Opens the page and records, in the page, when the overlay was hidden and when load fired. */
async function openPage({ host, init } = {}) {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (host) await page.addInitScript(fakeBrowserHost, host);
  if (init) await page.addInitScript(init);
  await page.addInitScript(() => {
    window.__times = {};
    window.addEventListener('load', () => {
      window.__times.load = performance.now();
      window.__times.atLoad = [window.tvIsApp?.(), window.__busyCount?.()].join();
    });
    window.addEventListener('tv:settings-restore-done', () => {
      window.__times.restored = performance.now();
    });
    document.addEventListener('DOMContentLoaded', () => {
      const overlay = document.getElementById('busyOverlay');
      window.__times.overlayAtReady = overlay?.getAttribute('aria-hidden');
      new MutationObserver(() => {
        if (overlay.getAttribute('aria-hidden') === 'true' && !window.__times.hidden) {
          window.__times.hidden = performance.now();
        }
      }).observe(overlay, { attributes: true });
    });
  });
  await page.goto(server.url);
  return { page, errors };
}

const times = (page) => page.evaluate(() => window.__times);

test('in a plain browser the overlay holds until 2600 ms after load, then one frame and 180 ms', async () => {
  const { page, errors } = await openPage();
  await page.waitForSelector('html[data-tv-booted="1"]');
  assert.equal(await page.textContent('#busyText'), 'Loading…');
  await page.screenshot({ path: screenshotPath('boot-overlay') });
  await page.waitForFunction(() => window.__times.hidden);
  const t = await times(page);
  assert.equal(t.atLoad, 'false,1', 'the start-up hold counts once');
  assert.equal(t.overlayAtReady, 'false');
  // Order only: on a busy machine timers run late, never early (the exact delays are unit-tested on a fake clock).
  const after = t.hidden - t.load;
  assert.ok(after >= 2600 + 180, `released ${after} ms after load`);
  assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false);
  await page.screenshot({ path: screenshotPath('boot-browser') });
  assert.deepEqual(errors, []);
  await page.close();
});

// The hold's own 2600 ms timer is kept back until the restore has had its turn: it starts one frame and one timer
// turn after the restore event, the same steps the restore's release takes before arming its 180 ms timer. So the
// order alone tells which of the two let the overlay go, however late the machine runs either.
const holdBackStartupTimer = () => {
  const realSetTimeout = window.setTimeout;
  const held = [];
  let free = false;
  const holdTimer = (fn, ms, ...args) => {
    const run = () => {
      window.__times.holdRan ??= performance.now();
      fn(...args);
    };
    if (free) return realSetTimeout(run, ms);
    held.push(run);
    return 0;
  };
  window.setTimeout = function recordedSetTimeout(fn, ms, ...args) {
    if (ms === 2600) return holdTimer(fn, ms, ...args);
    if (ms === 180 && window.__times?.restored) window.__times.releaseArmed ??= performance.now();
    return realSetTimeout(fn, ms, ...args);
  };
  document.addEventListener('DOMContentLoaded', () => {
    window.addEventListener('tv:settings-restore-done', () =>
      requestAnimationFrame(() =>
        realSetTimeout(() => {
          free = true;
          held.splice(0).forEach((run) => run());
        }, 0),
      ),
    );
  });
};

test('with a stored document the page restores it and lets go about 180 ms after the restore', async () => {
  const { page, errors } = await openPage({
    host: { files: { [BROWSER_USER_DATA_PATH]: STORED } },
    init: holdBackStartupTimer,
  });
  // Without a restore event the hold never starts: the page's default wait then ends the test.
  await page.waitForFunction(() => window.__times.hidden);
  const t = await times(page);
  const after = t.hidden - t.restored;
  assert.ok(after >= 180, `released ${after} ms after the restore`);
  assert.ok(t.releaseArmed !== undefined, 'the release armed its timer after the restore');
  assert.ok(t.holdRan === undefined || t.releaseArmed < t.holdRan, 'the restore, not the load hold, let go');
  const state = await page.evaluate(() => ({
    dark: document.body.classList.contains('dark'),
    theme: localStorage.getItem('carnettoTheme'),
    sax: localStorage.getItem('tvSaxKey'),
    host: document.documentElement.dataset.tvHost,
  }));
  assert.deepEqual(state, { dark: false, theme: 'light', sax: 'tenor', host: 'host' });
  assert.deepEqual(errors, []);
  await page.close();
});

// The autosave writes once, 1500 ms after the first change it has not written yet: a change made while an earlier
// change waits rides that earlier timer. The page records every change to local storage from the moment the autosave
// is in place, so the check measures from the change that armed the timer (start-up steps may still write settings
// after the restore on a busy machine).
test('a settings change reaches the document 1500 ms later, and storage keeps no stray items', async () => {
  const init = () => {
    window.__storageChanges = [];
    for (const name of ['setItem', 'removeItem', 'clear']) {
      const original = Storage.prototype[name];
      Storage.prototype[name] = function recordedStorageWrite(...args) {
        if (this === window.localStorage) window.__storageChanges.push(performance.now());
        return original.apply(this, args);
      };
    }
    let restore = null;
    Object.defineProperty(window, '__tvInitialRestorePromise', {
      configurable: true,
      get: () => restore,
      set: (promise) => {
        restore = promise;
        // Runs after the page's own settle step, which puts the autosave in place.
        promise.then(() => (window.__autosaveFrom = performance.now()));
      },
    });
  };
  const { page } = await openPage({ host: { files: { [BROWSER_USER_DATA_PATH]: STORED } }, init });
  await page.waitForFunction(() => window.__autosaveFrom);
  await page.evaluate(() => {
    localStorage.setItem('carnettoTheme', 'dark');
    sessionStorage.setItem('unrelated', '1');
  });
  const carriesChange = (c) =>
    c.cmd === 'tv_user_data_write_default' && JSON.parse(c.args.content).settings.carnettoTheme === 'dark';
  await page.waitForFunction(`window.__fakeHostCalls.some(${carriesChange})`);
  const { writes, changes, from } = await page.evaluate(() => ({
    writes: window.__fakeHostCalls.filter((c) => c.cmd === 'tv_user_data_write_default'),
    changes: window.__storageChanges,
    from: window.__autosaveFrom,
  }));
  const write = writes.find(carriesChange);
  const previous = writes.filter((c) => c.at < write.at).at(-1);
  const armedAt = changes.find((at) => at >= Math.max(from, previous?.at ?? 0));
  const delay = write.at - armedAt;
  assert.ok(delay >= 1500, `written ${delay} ms after the change that armed the save`);
  const keys = await page.evaluate(() => Object.keys(localStorage));
  assert.ok(!keys.includes('setItem') && !keys.includes('removeItem') && !keys.includes('clear'), keys.join());
  await page.close();
});

test('a reload in the same session does not restore again', async () => {
  const { page } = await openPage({ host: { files: { [BROWSER_USER_DATA_PATH]: STORED } } });
  await page.waitForFunction(() => window.__times.restored);
  await page.evaluate(() => localStorage.setItem('carnettoTheme', 'dark'));
  await page.reload();
  await page.waitForFunction(() => window.__times.load);
  await page.evaluate(() => window.__tvInitialRestorePromise);
  const reads = await page.evaluate(
    () => window.__fakeHostCalls.filter((c) => c.cmd === 'tv_user_data_read_default').length,
  );
  assert.equal(reads, 0);
  assert.equal(await page.evaluate(() => localStorage.getItem('carnettoTheme')), 'dark');
  assert.equal(await page.evaluate(() => window.__times.restored), undefined);
  await page.close();
});

test('the first paint shows the overlay: the document alone, before any script or the style sheet, covers the window', async () => {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  const refused = [];
  await page.route(/\.js$|\/index\.css$/, (route) => {
    refused.push(new URL(route.request().url()).pathname);
    return route.abort();
  });
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  const seen = await page.evaluate(() => {
    const overlay = document.getElementById('busyOverlay');
    const box = overlay.getBoundingClientRect();
    const style = getComputedStyle(overlay);
    const top = document.elementFromPoint(innerWidth / 2, innerHeight - 5);
    return {
      box: [box.left, box.top, box.width, box.height],
      style: [style.position, style.display, style.zIndex, style.backgroundColor],
      topmostIsOverlay: overlay.contains(top),
      text: document.getElementById('busyText').textContent,
    };
  });
  assert.deepEqual(seen, {
    box: [0, 0, 1200, 800],
    style: ['fixed', 'flex', '999999', 'rgba(0, 0, 0, 0.45)'],
    topmostIsOverlay: true,
    text: 'Loading…',
  });
  assert.ok(['/assets/head.js', '/assets/index.css', '/assets/index.js'].every((path) => refused.includes(path)));
  await page.close();
});

test('page styles: pseudo-element content is emptied, and the overlay covers the window above everything', async () => {
  const { page } = await openPage();
  await page.waitForSelector('html[data-tv-booted="1"]');
  const styles = await page.evaluate(() => {
    const probe = document.createElement('style');
    probe.textContent = '#tv-root::before { content: "x"; } #homeLogoTagline::after { content: "y" !important; }';
    document.head.append(probe);
    // The overlay's looks while it covers the page: on a busy machine it may have let go before this runs.
    document.getElementById('busyOverlay').setAttribute('aria-hidden', 'false');
    const overlay = getComputedStyle(document.getElementById('busyOverlay'));
    const film = document.getElementById('busyLogoSpriteFilm');
    const pulse = document.getElementById('busyLogoSpritePulse');
    return {
      before: getComputedStyle(document.getElementById('tv-root'), '::before').content,
      after: getComputedStyle(document.getElementById('homeLogoTagline'), '::after').content,
      overlay: [overlay.position, overlay.zIndex, overlay.display, overlay.backgroundColor],
      filmRatio: Math.round(film.getBoundingClientRect().width / pulse.getBoundingClientRect().width),
      animations: document
        .getAnimations()
        .filter((a) => a.animationName)
        .map((a) => a.animationName)
        .sort(),
      filmLoaded: film.complete && film.naturalWidth,
    };
  });
  assert.deepEqual(styles, {
    before: 'none',
    after: '"y"',
    overlay: ['fixed', '999999', 'flex', 'rgba(0, 0, 0, 0.45)'],
    filmRatio: 40,
    animations: ['busyFilmFrames', 'busyLogoPulse'],
    filmLoaded: 10280,
  });
  await page.close();
});
