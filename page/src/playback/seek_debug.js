// Seek diagnostics: Ctrl+Alt+D switches them on and off; while on, each seek step writes one status line
// (core/seek_bar.js writes it).
import { seekDebug } from '../core/seek_bar.js';
import { setStatus } from '../core/status.js';

export function installSeekDebug(win) {
  if (win.__tvDbgSeekInit) return;
  win.__tvDbgSeekInit = true;
  win.__tvDbgSeekEnabled = false;
  win.__tvDbgSeek = (ev) => seekDebug(win, ev);
  win.document.addEventListener(
    'keydown',
    (ev) => {
      if (!(ev.ctrlKey && ev.altKey && String(ev.key).toLowerCase() === 'd')) return;
      win.__tvDbgSeekEnabled = !win.__tvDbgSeekEnabled;
      setStatus(win, `[DBG] seek debug ${win.__tvDbgSeekEnabled ? 'ON' : 'OFF'}`);
    },
    { capture: true },
  );
}
