// Canvases whose 2D context records every call and every property written. The context answers exactly the names
// of the browser's CanvasRenderingContext2D: reading or writing any other name throws, so drawing code that relies
// on something the real context lacks fails its test.

const CONTEXT_NAMES = new Set(
  `canvas globalAlpha globalCompositeOperation filter imageSmoothingEnabled imageSmoothingQuality strokeStyle
  fillStyle shadowOffsetX shadowOffsetY shadowBlur shadowColor lineWidth lineCap lineJoin miterLimit lineDashOffset
  font textAlign textBaseline direction fontKerning fontStretch fontVariantCaps letterSpacing wordSpacing
  textRendering save restore reset scale rotate translate transform getTransform setTransform resetTransform
  createLinearGradient createRadialGradient createConicGradient createPattern clearRect fillRect strokeRect
  beginPath fill stroke clip isPointInPath isPointInStroke drawFocusIfNeeded fillText strokeText measureText
  drawImage createImageData getImageData putImageData setLineDash getLineDash closePath moveTo lineTo
  quadraticCurveTo bezierCurveTo arcTo rect roundRect arc ellipse getContextAttributes isContextLost`.split(/\s+/),
);

/** A canvas element as far as drawing code uses it: width, height, style and one recording 2D context; `lacks` lists
 * names the context does not have (WebKitGTK's 2D context has no `filter`). */
export function fakeCanvas(width = 300, height = 150, { lacks = [] } = {}) {
  const canvas = { width, height, style: {} };
  const calls = [];
  const values = { canvas };
  const ctx = new Proxy(values, {
    get(target, name) {
      if (typeof name !== 'string' || !CONTEXT_NAMES.has(name) || lacks.includes(name)) {
        throw new TypeError(`2D context has no ${String(name)}`);
      }
      if (name in target) return target[name];
      if (name === 'getImageData') {
        // what a canvas that draws nothing holds: transparent pixels
        return (...args) => {
          calls.push([name, ...args]);
          const [, , w, h] = args;
          return { width: w, height: h, data: new Uint8ClampedArray(w * h * 4) };
        };
      }
      if (name.endsWith('Gradient')) {
        // a gradient that keeps its colour stops, as [offset, colour]
        return (...args) => {
          const gradient = {
            kind: name,
            args,
            stops: [],
            addColorStop: (at, colour) => gradient.stops.push([at, colour]),
          };
          calls.push([name, ...args]);
          return gradient;
        };
      }
      return (...args) => {
        calls.push([name, ...args]);
        return undefined;
      };
    },
    set(target, name, value) {
      if (typeof name !== 'string' || !CONTEXT_NAMES.has(name) || lacks.includes(name) || name === 'canvas') {
        throw new TypeError(`2D context cannot set ${String(name)}`);
      }
      calls.push([`${name}=`, value]);
      target[name] = value;
      return true;
    },
  });
  canvas.getContext = (kind) => (kind === '2d' ? ctx : null);
  return { canvas, ctx, calls };
}

/** A document whose createElement('canvas') makes recording canvases, listed in `made` in creation order. */
export function fakeCanvasDocument(extra = {}, canvasOptions = {}) {
  const made = [];
  const document = {
    ...extra,
    createElement(tag) {
      if (String(tag).toLowerCase() !== 'canvas') throw new TypeError(`unexpected element ${tag}`);
      const c = fakeCanvas(300, 150, canvasOptions);
      made.push(c);
      return c.canvas;
    },
  };
  return { document, made };
}
