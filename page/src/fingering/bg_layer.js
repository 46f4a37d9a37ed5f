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
  } catch {
    /* a detached element has no computed style: no colour */
    return '';
  }
}

function viewerBackground(win, dark) {
  const doc = win.document;
  return (
    computedBackground(win, doc.querySelector('.viewerbox')) ||
    computedBackground(win, doc.body) ||
    (dark ? '#151515' : '#ffffff')
  );
}

function bodyVariable(win, name) {
  try {
    return win.getComputedStyle(win.document.body).getPropertyValue(name).trim();
  } catch {
    /* no body style yet: no value */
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

// The look each layer element was last painted with: a refresh that finds the same look writes nothing.
const painted = new WeakMap();

/** Hidden with the chart (Home, Scales) or on its own (the sequence view): nobody sees the layer. */
function layerHidden(win, layer) {
  return layer.style.display === 'none' || win.document.getElementById('canvasWrap')?.style.display === 'none';
}

/**
 * Repaints the picture layer for the current theme, picture and animated picture. A hidden layer is left as it
 * is (it is repainted when shown, see watchLayerShown); a look that did not change since the last paint is not
 * written again.
 */
export function updateBgLayer(win) {
  try {
    const layer = win.document.getElementById('bgLayer');
    if (!layer || layerHidden(win, layer)) return;
    const look = layerLook(win, win.document.body.classList.contains('dark'));
    const style = layer.style;
    const key = JSON.stringify([look, look.animated ? null : [DATA.W, DATA.H]]);
    if (painted.get(layer) === key && (look.animated || style.width)) return;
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
    painted.set(layer, key);
  } catch {
    // A failed paint leaves the layer as it was.
  }
}

/** Repaints the layer as soon as it or the chart is shown again (a change made while hidden was not painted). */
export function watchLayerShown(win) {
  const targets = ['canvasWrap', 'bgLayer'].map((id) => win.document.getElementById(id)).filter(Boolean);
  if (!targets.length) return;
  const observer = new win.MutationObserver(() => updateBgLayer(win));
  for (const el of targets) observer.observe(el, { attributes: true, attributeFilter: ['style'] });
}
