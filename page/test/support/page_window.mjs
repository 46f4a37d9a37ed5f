// A page window for unit tests: happy-dom with fake timers, in-memory storages, an optional fake host, and the
// start-up hooks fired by hand (`domContentLoaded()`, `load()`), so each test decides where start-up stands.
import { Window } from 'happy-dom';
import { FakeClock } from './clock.mjs';
import { MemoryStorage } from './storage.mjs';

export function createPageWindow({
  body = '',
  host = null,
  local = new MemoryStorage(),
  session = new MemoryStorage(),
} = {}) {
  const win = new Window({ url: 'tovalune://localhost/index.html' });
  const clock = new FakeClock().install(win);
  let readyState = 'loading';
  let firing = false;
  // happy-dom raises its own DOMContentLoaded and load; only the test's own start-up events get through.
  const gate = (event) => {
    if (!firing) event.stopImmediatePropagation();
  };
  win.document.addEventListener('DOMContentLoaded', gate, { capture: true });
  const dispatch = win.dispatchEvent.bind(win);
  win.dispatchEvent = (event) => (event.type === 'load' && !firing ? true : dispatch(event));
  const fire = (target, name) => {
    firing = true;
    try {
      target.dispatchEvent(new win.Event(name));
    } finally {
      firing = false;
    }
  };
  Object.defineProperty(win.document, 'readyState', { get: () => readyState, configurable: true });
  Object.defineProperty(win, 'localStorage', { value: local, configurable: true });
  Object.defineProperty(win, 'sessionStorage', { value: session, configurable: true });
  if (host) Object.assign(win, host.globals);
  win.document.body.innerHTML = body;
  let reloads = 0;
  Object.defineProperty(win, 'location', {
    value: {
      href: 'tovalune://localhost/index.html',
      reload: () => {
        reloads += 1;
      },
    },
    configurable: true,
  });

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
      fire(win.document, 'DOMContentLoaded');
    },
    load() {
      readyState = 'complete';
      fire(win, 'load');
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
