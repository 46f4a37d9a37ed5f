// The Home view: the tiles' openers, the wordmark for the theme, and the triggers of the fit, the description
// split, the banner layout and the glow.
import { pollWhileAwake } from '../core/awake.js';
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { wrap } from '../core/surface.js';
import { onWindowLoad } from '../core/startup.js';
import { applyBannerLayout } from './banner.js';
import { showViewerHelpTips } from '../help/help_view.js';
import { applyDescSplit } from './desc_split.js';
import { burst, fitWrapper, scheduleFit } from './fit.js';
import { installGlow } from './glow.js';
import { openGenerator } from '../views/navigation.js';

export const WORDMARK = {
  dark: 'html_embedded_images/home_wordmark_dark.svg',
  light: 'html_embedded_images/home_wordmark_light.svg',
};
const SCREEN_WATCH_MS = 350;

/** Openers bound while the page is parsed (the import, Scales, Fingering and Vezezo Dori tiles have theirs). */
export function bindTiles(win) {
  byId(win, 'homeAboutBtn')?.addEventListener('click', () => showViewerHelpTips(win));
  byId(win, 'homeAiBackingBtn')?.addEventListener('click', () => openGenerator(win, 'home'));
}

export function syncWordmark(win) {
  const img = byId(win, 'homeLogoImg');
  if (!img) return;
  const want = win.document.body.classList.contains('dark') ? WORDMARK.dark : WORDMARK.light;
  if (img.getAttribute('src') !== want) img.setAttribute('src', want);
}

function screenPrint(win) {
  const vv = win.visualViewport;
  const sc = win.screen ?? {};
  return [
    win.innerWidth,
    win.innerHeight,
    vv?.width,
    vv?.height,
    vv?.scale,
    win.devicePixelRatio,
    sc.width,
    sc.height,
    sc.availWidth,
    sc.availHeight,
  ].join('|');
}

// Mutations the fit itself, the glow and the rotator make do not ask for another fit.
function selfMade(win, m) {
  const t = m.target;
  if (t?.closest?.('.tvQsBgRotWrap, .tvQsHoverGlowLayer')) return true;
  return m.type === 'attributes' && ['viewerHome', 'tvHomeViewportFit', 'qsTilesCard'].includes(t?.id);
}

function watchForFit(win) {
  const home = byId(win, 'viewerHome');
  if (!home) return;
  if (typeof win.ResizeObserver === 'function') {
    const ro = new win.ResizeObserver(() => scheduleFit(win));
    for (const id of ['viewerHome', 'homeBrandLockup', 'homeQuickStartPanel', 'homeAppInfoBar']) {
      const el = byId(win, id);
      if (el) ro.observe(el);
    }
  }
  new win.MutationObserver((list) => {
    if (list.some((m) => !selfMade(win, m))) scheduleFit(win);
  }).observe(home, { childList: true, characterData: true, attributes: true, subtree: true });
  const again = () => burst(win);
  for (const name of ['resize', 'load', 'focus', 'pageshow']) win.addEventListener(name, again);
  for (const name of ['fullscreenchange', 'visibilitychange']) win.document.addEventListener(name, again);
  win.visualViewport?.addEventListener('resize', again);
  win.visualViewport?.addEventListener('scroll', again);
  // The first print is taken at the first frame, where the page is laid out anyway: taken here, while the page's
  // scripts still install, it would lay out the half-built page once more.
  let last = null;
  win.requestAnimationFrame(() => {
    last ??= screenPrint(win);
  });
  pollWhileAwake(
    win,
    () => {
      const now = screenPrint(win);
      if (last === null) last = now;
      else if (now !== last) {
        last = now;
        again();
      }
    },
    SCREEN_WATCH_MS,
  );
}

/** The fit follows every showing of Home. */
export function wrapShowHomeForFit(win) {
  wrap(
    win,
    'showViewerHome',
    (next, ...args) => {
      const out = next(...args);
      scheduleFit(win);
      for (const ms of [0, 120, 400]) win.setTimeout(() => scheduleFit(win), ms);
      return out;
    },
    'home-fit',
  );
}

/** What the Home view sets up once the document is parsed. */
export function startHome(win) {
  attempt('home: descriptions', () => applyDescSplit(win.document));
  const banner = () => attempt('home: banner layout', () => applyBannerLayout(win.document));
  banner();
  for (const ms of [250, 1200]) win.setTimeout(banner, ms);
  onWindowLoad(win, banner, 'home: banner layout at load');
  attempt('home: glow', () => installGlow(win));
  fitWrapper(win);
  wrapShowHomeForFit(win);
  watchForFit(win);
  syncWordmark(win);
  new win.MutationObserver(() => syncWordmark(win)).observe(win.document.body, {
    attributes: true,
    attributeFilter: ['class'],
  });
  byId(win, 'themeToggle')?.addEventListener('click', () => win.setTimeout(() => syncWordmark(win), 0));
  burst(win, [0, 80, 220, 500, 1000]);
}
