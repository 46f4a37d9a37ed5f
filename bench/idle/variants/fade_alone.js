// A Home variant for bench/idle (after census.js): the document is emptied and only a frame with two picture
// layers is left, at the place and size of Home's frame, cross-faded every 7 s as Home does it: so that what the
// web view does after a fade can be told apart from what the rest of Home adds. What it does is set before this file
// by `window.variantFade = {...}` (a file listed first in IDLE_PAGE_EXTRA); the defaults are Home's own way:
//   fade: 'steps' (the opacity set by the page in 44 steps) or 'css' (the class moved, a 1.6 s opacity transition)
//   show: 'canvas' (a grey copy drawn per change on the canvas of the picture that left) or 'img' (the picture as
//         an image, grey by the style sheet's filter)
//   fresh: true to decode and draw the next picture at every change; false to draw two copies once and only fade
//   over: what is painted over the frame: 'none', or a box across its middle: 'flat' (one colour), 'gradient' (a
//         linear-gradient background), 'icon' (a 192 px picture shown at 54 px), 'text' (a paragraph), 'tile'
//         (the three together, as a Quick start tile)
/* global variantReady, variantCensus, benchStepFade, benchGrey */
window.variantOwnCensus = true;
variantReady().then(async () => {
  const opts = { fade: 'steps', show: 'canvas', fresh: true, over: 'none', ...(window.variantFade ?? {}) };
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
  if (opts.over !== 'none') {
    const box = document.createElement('div');
    Object.assign(box.style, {
      position: 'absolute',
      left: `${rect.left + rect.width * 0.2}px`,
      top: `${rect.top + rect.height * 0.3}px`,
      width: `${rect.width * 0.6}px`,
      height: `${rect.height * 0.3}px`,
      borderRadius: '18px',
      color: '#fff',
      font: '15px system-ui, sans-serif',
    });
    const parts = opts.over === 'tile' ? ['gradient', 'icon', 'text'] : [opts.over];
    if (parts.includes('flat')) box.style.background = 'rgb(31, 120, 150)';
    if (parts.includes('gradient')) {
      box.style.background = 'linear-gradient(150deg, rgba(31,186,230,0.42), rgba(31,186,230,0.12))';
    }
    if (parts.includes('icon')) {
      const icon = new Image();
      icon.src = 'html_embedded_images/html_img_001.png';
      icon.style.cssText = 'width:54px;height:54px;display:block';
      box.append(icon);
    }
    if (parts.includes('text')) {
      const text = document.createElement('p');
      text.textContent =
        'Import any MIDI file and instantly see the sax fingerings. Open your own file or load a track.';
      box.append(text);
    }
    document.body.append(box);
  }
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
    benchGrey(ctx, w, h);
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
    if (opts.fade === 'steps') benchStepFade(incoming, outgoing);
    else void incoming.offsetWidth;
    incoming.classList.add('is-visible');
    outgoing.classList.remove('is-visible');
    visible = 1 - visible;
    if (opts.fresh) ready = make(n++, spare?.tagName === 'CANVAS' ? spare : null);
  };
  setInterval(() => change().catch((error) => tvReport('variant-error', String(error))), 7000);
  variantCensus(`fade-alone-${opts.fade}-${opts.show}-${opts.fresh ? 'fresh' : 'same'}-over-${opts.over}`);
});
