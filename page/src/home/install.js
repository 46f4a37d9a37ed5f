// The recents store and the loader of stored pieces, bound to their window-level names once per page.
import { bindAll } from '../core/surface.js';
import { onDomReady } from '../core/startup.js';
import { captureAny, startTracking } from './recents_store.js';
import { loadRecentUnified } from './recent_loader.js';

export function installRecents(win) {
  if (win.__tvMenuRecentsRobustV1) return;
  bindAll(win, {
    __tvMenuRecentsRobustV1: true,
    __tvRecentsCaptureAny: (source, name, bytes, trackIdx, trackName, relPath) =>
      captureAny(win, source, name, bytes, trackIdx, trackName, relPath),
    __tvRecentsCaptureImport: (name, bytes, trackIdx, trackName) => captureAny(win, 'import', name, bytes, trackIdx, trackName, ''),
    __tvRecentsCaptureAI: (name, bytes, trackIdx, trackName) => captureAny(win, 'ai', name, bytes, trackIdx, trackName, ''),
    __tvRecentsCaptureScale: (name, bytes, trackIdx, trackName) => captureAny(win, 'scale', name, bytes, trackIdx, trackName, ''),
    __tvLoadRecentUnified: (entry) => loadRecentUnified(win, entry),
  });
  onDomReady(win, () => startTracking(win), 'recents: tracking');
}
