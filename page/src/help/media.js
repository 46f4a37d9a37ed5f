// The help media on an image: on the desktop host resolved in the program's resource folder and turned into a URL
// the page can load (cached by name for the run); elsewhere, and when that fails, the relative name itself.
import { getHost, hasHostInvoke, hostInvoke } from '../boot/host.js';
import { helpResourcePath } from './guides.js';

const urls = new WeakMap();

function cacheOf(win) {
  if (!urls.has(win)) urls.set(win, new Map());
  return urls.get(win);
}

async function resolveUrl(win, name) {
  const cache = cacheOf(win);
  if (cache.has(name)) return cache.get(name);
  const path = await hostInvoke(win, 'tv_resolve_asset_path', { path: helpResourcePath(name) });
  const convert = getHost(win)?.core?.convertFileSrc;
  if (typeof path !== 'string' || !path || typeof convert !== 'function') throw new Error(`no URL for ${name}`);
  const url = convert(path);
  cache.set(name, url);
  return url;
}

/**
 * Shows medium `name` on `img` under `token`; a later request on the same image (a newer token) wins. Resolves
 * once the source is set (or left alone because the image moved on).
 */
export async function setMedium(win, img, name, token) {
  if (!img) return;
  img.tvHelpAssetToken = token;
  if (!hasHostInvoke(win)) {
    img.src = name;
    return;
  }
  img.removeAttribute('src');
  let url;
  try {
    url = await resolveUrl(win, name);
  } catch {
    url = name; // not beside the program: the relative name is all there is
  }
  if (!img.isConnected || img.tvHelpAssetToken !== token || img.getAttribute('src') === url) return;
  img.src = url;
}
