// A Home variant for bench/idle (after census.js): the document is emptied and only a frame with two picture
// layers is left, at the place and size of Home's frame, cross-faded every 7 s as Home does it: so that what the
// web view does after a fade can be told apart from what the rest of Home adds. What it does is set before this file
// by `window.variantFade = {...}` (a file listed first in IDLE_PAGE_EXTRA); the defaults are Home's own way:
//   fade: 'steps' (the opacity set by the page in 44 steps) or 'css' (the class moved, a 1.6 s opacity transition)
//   show: 'canvas' (a grey copy drawn per change on the canvas of the picture that left) or 'img' (the picture as
//         an image, grey by the style sheet's filter)
//   fresh: true to decode and draw the next picture at every change; false to draw two copies once and only fade
/* global variantReady, variantCensus */
window.variantOwnCensus = true;
variantReady().then(async () => {
  const opts = { fade: 'steps', show: 'canvas', fresh: true, ...(window.variantFade ?? {}) };
  const home = document.querySelector('#qsTilesCard > .tvQsBgRotWrap');
  const rect = home?.getBoundingClientRect() ?? { left: 120, top: 200, width: 900, height: 600 };
  for (const child of [...document.body.children]) child.remove();
  const frame = document.createElement('div');
  frame.setAttribute('data-quiet', ''); // its changes wake no poll, as Home's frame
  Object.assign(frame.style, {
    position: 'absolute',
    left: `${rect.left}px`,
    top: `${rect.top}px`,
    width: `${rect.width}px`,
    height: `${rect.height}px`,
    overflow: 'hidden',
  });
  const layers = [0, 1].map(() => {
    const layer = document.createElement('div');
    layer.className = 'tvQsBgRotLayer';
    if (opts.show === 'canvas') layer.classList.add('is-plain');
    if (opts.fade === 'css') layer.style.transition = 'opacity 1.6s ease-in-out';
    frame.append(layer);
    return layer;
  });
  document.body.append(frame);
  const dpr = window.devicePixelRatio || 1;
  const w = Math.round(rect.width * dpr);
  const h = Math.round(rect.height * dpr);
  const urls = Array.from(
    { length: 16 },
    (_, i) => `html_embedded_images/html_img_${String(i + 33).padStart(3, '0')}.webp`,
  );
  const load = async (url) => {
    const img = new Image();
    img.decoding = 'async';
    img.src = url;
    await img.decode();
    return img;
  };
  const draw = (img, canvas) => {
    canvas.width = w;
    canvas.height = h;
    const ctx = canvas.getContext('2d');
    const cover = Math.max(w / img.naturalWidth, h / img.naturalHeight);
    ctx.drawImage(img, 0, 0, img.naturalWidth * cover, img.naturalHeight * cover);
    for (const [mode, colour] of [
      ['multiply', 'rgb(149, 255, 138)'],
      ['saturation', 'rgb(0, 0, 0)'],
      ['color-dodge', 'rgb(31, 31, 31)'],
      ['difference', 'rgb(3, 3, 3)'],
    ]) {
      ctx.globalCompositeOperation = mode;
      ctx.fillStyle = colour;
      ctx.fillRect(0, 0, w, h);
    }
    const mask = ctx.createLinearGradient(0, 0, w, 0);
    for (const [at, a] of [
      [0, 0],
      [0.06, 0.25],
      [0.14, 0.65],
      [0.22, 1],
    ]) {
      mask.addColorStop(at, `rgba(0, 0, 0, ${a})`);
    }
    ctx.globalCompositeOperation = 'destination-in';
    ctx.fillStyle = mask;
    ctx.fillRect(0, 0, w, h);
    ctx.globalCompositeOperation = 'source-over';
  };
  // the next picture's copy: a canvas drawn while a fade runs (on the canvas of the picture that left, as Home
  // does), or an image decoded
  const make = async (n, spare) => {
    const url = urls[n % urls.length];
    const img = await load(url);
    if (opts.show === 'img') {
      img.style.cssText = 'width:100%;height:100%;object-fit:cover;filter:grayscale(1) brightness(0.92) contrast(1.02)';
      return img;
    }
    const canvas = spare ?? document.createElement('canvas');
    draw(img, canvas);
    img.removeAttribute('src');
    return canvas;
  };
  const steps = Array.from({ length: 44 }, (_, k) => [(1600 * (k + 1)) / 44, (k + 1) / 44]);
  const stepFade = (incoming, outgoing) => {
    const started = performance.now();
    let next = 0;
    const tick = () => {
      const now = performance.now() - started;
      while (next < steps.length - 1 && steps[next][0] <= now) next += 1;
      if (next >= steps.length - 1) {
        incoming.style.removeProperty('opacity');
        outgoing.style.removeProperty('opacity');
        return;
      }
      incoming.style.opacity = String(0.17 * steps[next][1]);
      outgoing.style.opacity = String(0.17 * (1 - steps[next][1]));
      setTimeout(tick, Math.max(1, steps[next][0] - now));
    };
    incoming.style.opacity = '0';
    outgoing.style.opacity = '0.17';
    setTimeout(tick, steps[0][0]);
  };
  let n = 0;
  let visible = 0;
  layers[0].append(await make(n++));
  layers[1].append(await make(n++));
  layers[0].classList.add('is-visible');
  let ready = null;
  const change = async () => {
    const incoming = layers[1 - visible];
    const outgoing = layers[visible];
    let spare = null;
    if (opts.fresh && ready) {
      spare = incoming.firstElementChild;
      incoming.replaceChildren(await ready);
    }
    if (opts.fade === 'steps') stepFade(incoming, outgoing);
    else void incoming.offsetWidth;
    incoming.classList.add('is-visible');
    outgoing.classList.remove('is-visible');
    visible = 1 - visible;
    if (opts.fresh) ready = make(n++, spare?.tagName === 'CANVAS' ? spare : null);
  };
  setInterval(() => change().catch((error) => tvReport('variant-error', String(error))), 7000);
  variantCensus(`fade-alone-${opts.fade}-${opts.show}-${opts.fresh ? 'fresh' : 'same'}`);
});
