// A page window for unit tests: happy-dom with fake timers, in-memory storages, an optional fake host, and the
// start-up hooks fired by hand (`domContentLoaded()`, `load()`), so each test decides where start-up stands.
import { Window } from 'happy-dom';
import { FakeClock } from './clock.mjs';
import { MemoryStorage } from './storage.mjs';

export function createPageWindow({ body = '', host = null, local = new MemoryStorage(), session = new MemoryStorage() } = {}) {
  const win = new Window({ url: 'tovalune://localhost/index.html' });
  const clock = new FakeClock().install(win);
  let readyState = 'loading';
  Object.defineProperty(win.document, 'readyState', { get: () => readyState, configurable: true });
  Object.defineProperty(win, 'localStorage', { value: local, configurable: true });
  Object.defineProperty(win, 'sessionStorage', { value: session, configurable: true });
  if (host) Object.assign(win, host.globals);
  win.document.body.innerHTML = body;
  let reloads = 0;
  Object.defineProperty(win, 'location', { value: { href: 'tovalune://localhost/index.html', reload: () => { reloads += 1; } }, configurable: true });

  return {
    win,
    clock,
    local,
    session,
    get reloads() {
      return reloads;
    },
    domContentLoaded() {
      readyState = 'interactive';
      win.document.dispatchEvent(new win.Event('DOMContentLoaded'));
    },
    load() {
      readyState = 'complete';
      win.dispatchEvent(new win.Event('load'));
    },
    /** Records every dispatch of the named window events with the clock's time. */
    recordEvents(...names) {
      const seen = [];
      for (const name of names) win.addEventListener(name, () => seen.push({ name, at: clock.now }));
      return seen;
    },
    close: () => win.happyDOM.close(),
  };
}

/** The busy overlay as the page's markup has it, for tests of the areas that use it. */
export const BUSY_OVERLAY_HTML = `
  <div id="busyOverlay" aria-hidden="false"><div class="busyCard" role="status" aria-live="polite">
  <div id="busyText">Loading…</div></div></div>`;
