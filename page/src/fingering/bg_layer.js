// The picture layer under the canvas: the instrument picture as a CSS background, per theme.
import { DATA, bgImg } from './chart.js';
import { bgIsColorful, bgNoWhiteUrl } from './picture.js';

export const DARK_PICTURE_FILTER = 'invert(1) hue-rotate(180deg) contrast(0.78) brightness(1.18)';

function cssUrl(url) {
  return `url(${JSON.stringify(String(url))})`;
}

function computedBackground(win, el) {
  try {
    return el ? win.getComputedStyle(el).backgroundColor || '' : '';
  } catch { /* a detached element has no computed style: no colour */
    return '';
  }
}

function viewerBackground(win, dark) {
  const doc = win.document;
  return computedBackground(win, doc.querySelector('.viewerbox'))
    || computedBackground(win, doc.body)
    || (dark ? '#151515' : '#ffffff');
}

function bodyVariable(win, name) {
  try {
    return win.getComputedStyle(win.document.body).getPropertyValue(name).trim();
  } catch { /* no body style yet: no value */
    return '';
  }
}

/** How the layer shows the instrument picture: its filter, background colour and image. */
export function layerLook(win, dark) {
  const gifUrl = win.__qb_instrumentGifUrl;
  if (gifUrl !== undefined && gifUrl !== null) {
    return { filter: 'none', color: viewerBackground(win, dark), image: gifUrl, animated: true };
  }
  const source = bgImg?.src || DATA.background;
  if (dark && bgIsColorful === true) {
    return { filter: 'none', color: bodyVariable(win, '--viewerbox-bg') || '#151515', image: bgNoWhiteUrl || source };
  }
  if (dark) return { filter: DARK_PICTURE_FILTER, color: '#fff', image: source };
  return { filter: 'none', color: '#fff', image: source };
}

/** Repaints the picture layer for the current theme, picture and animated picture. */
export function updateBgLayer(win) {
  try {
    const layer = win.document.getElementById('bgLayer');
    if (!layer) return;
    const look = layerLook(win, win.document.body.classList.contains('dark'));
    const style = layer.style;
    if (!look.animated) {
      style.backgroundRepeat = 'repeat-x';
      style.backgroundPosition = '0 0';
      style.backgroundSize = `${DATA.W}px ${DATA.H}px`;
      if (!style.width) {
        style.width = `${DATA.W}px`;
        style.height = `${DATA.H}px`;
      }
    }
    style.filter = look.filter;
    style.backgroundColor = look.color;
    style.backgroundImage = cssUrl(look.image);
  } catch {
    // A failed paint leaves the layer as it was.
  }
}
