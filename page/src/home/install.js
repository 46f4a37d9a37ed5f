// The recents store and the loader of stored pieces, bound to their window-level names once per page; the Home view.
import { bindAll } from '../core/surface.js';
import { setRecentsCapture } from '../core/recents_capture.js';
import { onDomReady } from '../core/startup.js';
import { captureAny, startTracking } from './recents_store.js';
import { loadRecentUnified } from './recent_loader.js';
import { bindTiles, startHome } from './home_view.js';
import * as favouritesList from './favourites.js';
import { favoritesApi } from './favourites_meta.js';
import { buildMenu } from './menu.js';
import { installRecentsDock } from './recents_dock.js';
import { installFavsDock } from './favs_dock.js';
import { createRotator } from './rotator.js';

export function installRecents(win) {
  if (win.__tvMenuRecentsRobustV1) return;
  bindAll(win, {
    __tvMenuRecentsRobustV1: true,
    __tvRecentsCaptureAny: (source, name, bytes, trackIdx, trackName, relPath) =>
      captureAny(win, source, name, bytes, trackIdx, trackName, relPath),
    __tvRecentsCaptureImport: (name, bytes, trackIdx, trackName, opts) =>
      captureAny(win, 'import', name, bytes, trackIdx, trackName, '', opts),
    __tvRecentsCaptureAI: (name, bytes, trackIdx, trackName) =>
      captureAny(win, 'ai', name, bytes, trackIdx, trackName, ''),
    __tvRecentsCaptureScale: (name, bytes, trackIdx, trackName) =>
      captureAny(win, 'scale', name, bytes, trackIdx, trackName, ''),
    __tvLoadRecentUnified: (entry) => loadRecentUnified(win, entry),
  });
  setRecentsCapture(win, (source, name, bytes, trackIdx, trackName, relPath, opts) =>
    captureAny(win, source, name, bytes, trackIdx, trackName, relPath, opts),
  );
  onDomReady(win, () => startTracking(win), 'recents: tracking');
}

/** The Home view: tile openers now, the rest once the document is parsed. */
export function installHome(win) {
  if (!win.__tvFavoritesV1) bindAll(win, { __tvFavoritesV1: favoritesApi(win, favouritesList) });
  bindTiles(win);
  onDomReady(win, () => startHome(win), 'home view');
  onDomReady(win, () => buildMenu(win), 'main menu');
  onDomReady(win, () => installRecentsDock(win), 'recents window');
  onDomReady(win, () => installFavsDock(win), 'favourites window');
  if (!win.__TV_QS_BG_ROTATOR_EMBEDDED_V1478__) {
    const rotator = createRotator(win);
    bindAll(win, { __TV_QS_BG_ROTATOR_EMBEDDED_V1478__: true, __TV_QS_BG_INFO_V1469: rotator.info });
    onDomReady(
      win,
      () => {
        rotator.sync();
        rotator.watch();
      },
      'home background pictures',
    );
  }
}
