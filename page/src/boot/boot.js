// The body's boot step: the busy overlay interface with its start-up hold, and the document marked as started.
import { installBusyOverlay } from './busy.js';
import { hasHostInvoke } from './host.js';

/** 'host' inside the program's window, 'browser' in a plain browser. */
export function hostKind(win) {
  return hasHostInvoke(win) || win.isHost ? 'host' : 'browser';
}

export function bootPage(win) {
  installBusyOverlay(win);
  win.document.documentElement.dataset.tvHost = hostKind(win);
  win.document.documentElement.dataset.tvBooted = '1';
}
