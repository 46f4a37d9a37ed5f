// The debug log: a chronological buffer for the export file and the rows of the Debug window, newest first.
import { byId } from '../core/dom.js';
import { LIMITS, bufferLine, normalizeEntry, timeStamp } from './format.js';
import { isOffScreen, onScreenPlacement } from './window_rect.js';

export const ENABLED_KEY = 'quorbel_debug_enabled_v1';

const classToken = (text) => String(text).toLowerCase().replace(/\s+/g, '-');

function windowRow(doc, stamp, entry) {
  const row = doc.createElement('div');
  row.className = `debugLine lvl-${classToken(entry.level)} cat-${classToken(entry.cat)}`;
  const msg = entry.data === '' ? entry.message : `${entry.message} ${entry.data}`;
  for (const [cls, text] of [
    ['ts', stamp],
    ['lvl', entry.level.toUpperCase()],
    ['msg', msg],
  ]) {
    const span = doc.createElement('span');
    span.className = cls;
    span.textContent = text;
    row.appendChild(span);
  }
  return row;
}

/**
 * The log's state and its window operations. `now()` gives the time of an entry, `raise(panel)` brings the window
 * to the front; `report(what, error)` hears the log's own failures.
 */
export function createDebugLog(win, { now = () => new Date(), raise = () => {}, report = () => {} } = {}) {
  const doc = win.document;
  const $ = (id) => byId(win, id);
  const state = { enabled: false, buffer: [] };

  function add(level, message, data, cat) {
    const area = $('debugLog');
    if (!state.enabled || !area) return;
    const entry = normalizeEntry(level, message, data, cat);
    const stamp = timeStamp(now());
    state.buffer.push(bufferLine(stamp, entry));
    if (state.buffer.length > LIMITS.bufferLines) state.buffer.splice(0, state.buffer.length - LIMITS.bufferLines);
    area.insertBefore(windowRow(doc, stamp, entry), area.firstChild);
    while (area.childElementCount > LIMITS.windowRows) area.lastElementChild.remove();
    area.scrollTop = 0;
  }

  function clear() {
    const area = $('debugLog');
    if (area) area.textContent = '';
    state.buffer.length = 0;
    add('info', 'Debug cleared', null, 'ui');
  }

  function showPanel(panel) {
    if (!panel.classList.contains('docked') && panel.parentNode !== doc.body) {
      doc.body.appendChild(panel);
      panel.style.position = 'fixed';
    }
    raise(panel);
    const box = panel.getBoundingClientRect();
    const vw = win.innerWidth;
    const vh = win.innerHeight;
    if (isOffScreen(box, vw, vh)) {
      const place = onScreenPlacement(box.width, vw);
      Object.assign(panel.style, { left: `${place.left}px`, top: `${place.top}px`, width: `${place.width}px` });
    }
  }

  function setEnabled(on) {
    state.enabled = Boolean(on);
    const check = $('debugEnableChk');
    if (check) check.checked = state.enabled;
    const panel = $('debugPanel');
    if (panel) {
      panel.style.display = state.enabled ? 'block' : 'none';
      panel.setAttribute('aria-hidden', state.enabled ? 'false' : 'true');
      if (state.enabled) {
        try {
          showPanel(panel);
        } catch (error) {
          report('showing the Debug window', error);
        }
      }
    }
    try {
      win.localStorage.setItem(ENABLED_KEY, state.enabled ? '1' : '0');
    } catch {
      // the choice is then not kept for the next start
    }
    if (state.enabled) add('info', 'Debug enabled', null, 'ui');
  }

  return { state, add, clear, setEnabled, text: () => (state.buffer.length ? `${state.buffer.join('\n')}\n` : '') };
}
