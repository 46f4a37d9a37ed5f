// Seek diagnostics: Ctrl+Alt+D switches them on and off; while on, each seek step writes one status line.
import { setStatus } from '../core/status.js';

const FIELDS = [['sec', ' sec=', 3], ['durEff', ' durEff=', 3], ['durIn', ' durIn='], ['curMax', ' curMax='], ['trackSel', ' trackSel='],
  ['lastTrackIdx', ' lastTrackIdx='], ['clickedIdx', ' idx=']];

/** The status line of one seek diagnostic; fields are written only when present. */
export function seekDebugLine(ev) {
  let line = `[DBG] seek:${ev?.tag ?? ''}`;
  for (const [name, label, digits] of FIELDS) {
    const v = ev?.[name];
    if (v === undefined || v === null) continue;
    line += label + (digits !== undefined && Number.isFinite(Number(v)) ? Number(v).toFixed(digits) : String(v));
  }
  return line;
}

/** Writes one seek diagnostic to the status line while the diagnostics are on. */
export function seekDebug(win, ev) {
  if (win.__tvDbgSeekEnabled) setStatus(win, seekDebugLine(ev));
}

export function installSeekDebug(win) {
  if (win.__tvDbgSeekInit) return;
  win.__tvDbgSeekInit = true;
  win.__tvDbgSeekEnabled = false;
  win.__tvDbgSeek = (ev) => seekDebug(win, ev);
  win.document.addEventListener('keydown', (ev) => {
    if (!(ev.ctrlKey && ev.altKey && String(ev.key).toLowerCase() === 'd')) return;
    win.__tvDbgSeekEnabled = !win.__tvDbgSeekEnabled;
    setStatus(win, `[DBG] seek debug ${win.__tvDbgSeekEnabled ? 'ON' : 'OFF'}`);
  }, { capture: true });
}
