// The pictures behind the Quick start tiles: a faint grey picture changes every 7 s with a 1.6 s cross-fade
// (rotator_fade.js), only while Home and the document are visible: a fade under way when either is hidden ends at
// once, and the next change comes one period after Home is seen again.
// Each picture is shown from a copy drawn once as the frame shows it (rotator_picture.js), the canvas itself on its
// layer; the copies of the two shown and of the next are kept, and drawn again when the frame's size changes. The
// next copy is drawn on the canvas of the picture that has left, so that a change allocates no new pixels. A picture
// is decoded only to draw its copy, the one shown next, and let go once drawn.
import { quietTarget } from '../core/awake.js';
import { byId } from '../core/dom.js';
import { report } from '../core/report.js';
import { createQueue, PICTURES, validPictures } from './rotator_cycle.js';
import { crossFade } from './rotator_fade.js';
import { createCopyDrawer } from './rotator_copy_worker.js';
import { drawPlain, frameMask, frameSize, layerGeometry, twinCanvas } from './rotator_picture.js';

export const CHANGE_MS = 7000;
const SWAP_WAIT_MS = 350;

function shown(win, el) {
  if (!el) return false;
  const cs = win.getComputedStyle(el);
  return cs.display !== 'none' && cs.visibility !== 'hidden';
}

export function createRotator(win, table = PICTURES, random = Math.random) {
  const pictures = validPictures(table);
  const queue = createQueue(pictures, random);
  const drawInWorker = createCopyDrawer(win);
  const st = {
    card: null,
    frame: null,
    layers: [],
    visible: 0,
    started: false,
    timer: 0,
    token: 0,
    plain: new Map(),
    shows: [null, null],
    resize: null,
    fade: null,
    spare: null,
  };

  const runOk = () =>
    !win.document.hidden && shown(win, byId(win, 'viewerHome')) && !shown(win, byId(win, 'viewerScales'));

  /** The picture loaded and decoded off the page's thread (null when it cannot be loaded). */
  function load(url) {
    const img = new win.Image();
    img.decoding = 'async';
    const done = new Promise((resolve) => {
      // a picture that cannot be decoded ahead of time is still drawn (drawImage decodes it then); said once
      img.onload = () =>
        Promise.resolve(img.decode?.())
          .catch((error) => report('Home picture decode', error))
          .then(() => resolve(img));
      img.onerror = () => resolve(null);
    });
    img.src = url;
    return done;
  }

  /** Lets a picture go once its copy is drawn: the element no longer holds its decoded pixels. */
  function letGo(img) {
    if (!img) return;
    img.onload = null;
    img.onerror = null;
    img.removeAttribute('src');
  }

  function forgetSpares() {
    st.token += 1;
  }

  const sizeKey = () => {
    const size = frameSize(win, st.frame);
    return size ? `${size.w}x${size.h}` : '';
  };
  // a released canvas gives its pixels back at once (or is kept for the next copy); put() never shows one
  const release = (copy, reuse = false) => {
    const token = st.token; // a stop since then keeps no canvas
    return copy.then((c) => {
      if (!c) return;
      if (reuse && token === st.token && !st.spare && !c.canvas.parentElement) st.spare = c.canvas;
      else c.canvas.width = 0;
    });
  };
  function takeSpare() {
    const spare = st.spare;
    st.spare = null;
    return spare;
  }
  function dropSpare() {
    if (st.spare) st.spare.width = 0;
    st.spare = null;
  }

  /** The copy of a picture drawn on the page: the picture decoded off the page's thread, drawn on it. */
  async function drawHere(pic) {
    const img = await load(pic.u);
    const spare = takeSpare();
    let copy = null;
    try {
      copy = img ? await drawPlain(win, img, st.layers[0], st.frame, spare) : null;
    } finally {
      if (spare && copy?.canvas !== spare) spare.width = 0; // a canvas not used gives its pixels back
      letGo(img);
    }
    return copy;
  }

  /** The copy of a picture drawn by the worker and put on a canvas of the page; drawn here when the worker fails. */
  async function drawOffThread(pic) {
    const size = frameSize(win, st.frame);
    const layer = st.layers[0];
    if (!size || !layer) return null;
    const { box, look } = layerGeometry(win, layer);
    if (!(box.w > 0 && box.h > 0)) return null;
    let bitmap;
    try {
      bitmap = await drawInWorker(new URL(pic.u, win.document.baseURI).href, { box, look, size });
    } catch (error) {
      report('Home picture drawn by its worker', error);
      return drawHere(pic);
    }
    const canvas = takeSpare() ?? win.document.createElement('canvas');
    if (canvas.width !== size.w) canvas.width = size.w;
    if (canvas.height !== size.h) canvas.height = size.h;
    const ctx = canvas.getContext('2d');
    ctx?.clearRect(0, 0, size.w, size.h);
    ctx?.drawImage(bitmap, 0, 0);
    bitmap.close();
    if (!ctx) canvas.width = 0;
    return ctx ? { canvas, w: size.w, h: size.h } : null;
  }

  /** The copy of a picture at the frame's size ({canvas, w, h}, or null when it cannot be drawn), made once. */
  function prepare(pic) {
    const key = sizeKey();
    const known = st.plain.get(pic.u);
    if (known && known.key === key) return known.copy;
    if (known) release(known.copy);
    const entry = { key, copy: null, done: false, value: null };
    entry.copy = (drawInWorker ? drawOffThread(pic) : drawHere(pic))
      .catch((error) => {
        report('Home picture', error);
        return null;
      })
      .then((value) => Object.assign(entry, { done: true, value }).value);
    st.plain.set(pic.u, entry);
    return entry.copy;
  }

  /** The copy of a picture, waiting at most SWAP_WAIT_MS for it (null then); one made already is taken at once. */
  function copyFor(pic) {
    const known = st.plain.get(pic.u);
    if (known?.done && known.key === sizeKey()) return known.value;
    let timer = 0;
    const late = new Promise((resolve) => {
      timer = win.setTimeout(() => resolve(null), SWAP_WAIT_MS);
    });
    return Promise.race([prepare(pic), late]).finally(() => win.clearTimeout(timer));
  }

  /** Releases the copies of every picture but those listed (one canvas kept for the next copy with `reuse`). */
  function keepPlain(urls, reuse = false) {
    if (!reuse) dropSpare();
    for (const [url, { copy }] of st.plain) {
      if (urls.includes(url)) continue;
      st.plain.delete(url);
      release(copy, reuse);
    }
  }

  /** The frame is masked only while a layer shows an original picture (a copy carries the mask itself). */
  function maskFrame() {
    const masked = st.layers.some((l) => l.style.backgroundImage && !l.classList.contains('is-plain'));
    st.frame.style.maskImage = masked ? frameMask() : '';
    st.frame.style.webkitMaskImage = masked ? frameMask() : '';
  }

  function put(index, pic, copy) {
    const layer = st.layers[index];
    let canvas = copy?.canvas.width ? copy.canvas : null;
    if (canvas && canvas.parentElement && canvas.parentElement !== layer) canvas = twinCanvas(win, canvas);
    layer.replaceChildren(...(canvas ? [canvas] : []));
    layer.style.backgroundImage = canvas ? '' : `url("${pic.u}")`;
    layer.classList.toggle('is-plain', Boolean(canvas));
    layer.dataset.bgId = pic.id;
    layer.dataset.bgGender = pic.g;
    layer.dataset.plainSize = canvas ? `${copy.w}x${copy.h}` : '';
    st.shows[index] = pic;
    maskFrame();
  }

  /** A copy drawn for another size is replaced by the original at once; the next change draws at the new size. */
  function resized() {
    const key = sizeKey();
    if (!key) return; // hidden: the copies fit again when shown
    st.layers.forEach((layer, i) => {
      if (st.shows[i] && layer.dataset.plainSize && layer.dataset.plainSize !== key) put(i, st.shows[i], null);
    });
    for (const [url, known] of st.plain) {
      if (known.key === key) continue;
      st.plain.delete(url);
      release(known.copy);
    }
  }

  /** The next picture's copy is started at once: its picture decodes off the page's thread and is drawn when
   * decoded, during the fade, with no timer of its own. */
  function prepareNext() {
    const after = queue.peek();
    keepPlain([...st.shows.map((p) => p?.u), after?.u], true);
    if (after && runOk()) prepare(after);
  }

  function bind(card) {
    st.card = card;
    let frame = card.querySelector(':scope > .tvQsBgRotWrap');
    if (!frame) {
      frame = win.document.createElement('div');
      frame.className = 'tvQsBgRotWrap';
      frame.setAttribute('aria-hidden', 'true');
      for (let i = 0; i < 2; i += 1) {
        const layer = win.document.createElement('div');
        layer.className = 'tvQsBgRotLayer';
        frame.append(layer);
      }
      card.prepend(frame);
    }
    frame.setAttribute('data-quiet', ''); // its changes wake no poll (core/awake.js)
    st.frame = frame;
    st.layers = [...frame.querySelectorAll('.tvQsBgRotLayer')];
    st.shows = [null, null];
    st.resize?.disconnect();
    st.resize = typeof win.ResizeObserver === 'function' ? new win.ResizeObserver(resized) : null;
    st.resize?.observe(frame);
  }

  function stopLoop() {
    win.clearTimeout(st.timer);
    st.timer = 0;
  }

  /** A fade nobody can see (Home or the document hidden) ends where it was going: its steps would paint unseen. */
  function endFade() {
    st.fade?.();
    st.fade = null;
  }

  async function swap() {
    const pic = queue.next();
    if (!pic) return;
    const copy = await copyFor(pic);
    const hidden = 1 - st.visible;
    const layer = st.layers[hidden];
    const leaving = st.layers[st.visible];
    st.fade?.(); // a fade still running ends where it was going
    put(hidden, pic, copy);
    st.fade = crossFade(win, layer, leaving); // from transparent: the layers hold their opacity until it steps
    layer.classList.add('is-visible');
    leaving.classList.remove('is-visible');
    st.visible = hidden;
    if (!runOk()) endFade(); // hidden while the copy was awaited
    prepareNext();
  }

  function loop() {
    stopLoop();
    if (!runOk()) return;
    st.timer = win.setTimeout(async () => {
      st.timer = 0;
      if (runOk()) {
        try {
          await swap();
        } catch (error) {
          report('Home background change', error);
        }
      }
      loop();
    }, CHANGE_MS);
  }

  async function showFirst() {
    // The pictures wait for the page's load: a picture loading before it holds the load back.
    if (win.document.readyState !== 'complete') {
      await new Promise((resolve) => win.addEventListener('load', resolve, { once: true }));
    }
    const pic = queue.next();
    if (!pic) return false;
    put(0, pic, await prepare(pic));
    st.layers[0].classList.add('is-visible');
    st.layers[1]?.classList.remove('is-visible');
    st.visible = 0;
    prepareNext();
    return true;
  }

  async function startIfReady() {
    const card = byId(win, 'qsTilesCard');
    if (!card) return;
    if (card !== st.card || !card.querySelector(':scope > .tvQsBgRotWrap')) bind(card);
    if (!runOk()) {
      stopLoop();
      return;
    }
    if (st.started) {
      if (!st.timer) loop();
      return;
    }
    st.started = true;
    queue.reset();
    if (!(await showFirst())) {
      st.started = false;
      return;
    }
    loop();
  }

  function sync() {
    if (!byId(win, 'qsTilesCard')) {
      st.resize?.disconnect();
      Object.assign(st, { started: false, card: null, frame: null, layers: [], shows: [null, null], resize: null });
      stopLoop();
      endFade();
      forgetSpares();
      keepPlain([]);
      return;
    }
    if (!runOk()) {
      stopLoop();
      endFade();
      forgetSpares();
      keepPlain(st.shows.map((p) => p?.u));
      return;
    }
    startIfReady().catch((error) => report('Home background start', error));
  }

  /** Watches Home for its card coming, going or being rebuilt; what changes elsewhere (a player's time label
   * ticking many times a second while a piece plays) wakes no work here. The pictures' own changes, inside the
   * frame marked `data-quiet`, are not watched either. */
  function watch() {
    const home = byId(win, 'viewerHome');
    if (home) {
      new win.MutationObserver((records) => {
        if (records.every((r) => quietTarget(r.target))) return;
        const card = byId(win, 'qsTilesCard');
        if (card && (card !== st.card || !card.querySelector(':scope > .tvQsBgRotWrap'))) st.started = false;
        sync();
      }).observe(home, { childList: true, subtree: true });
    }
    const attrs = new win.MutationObserver(() => sync());
    for (const id of ['viewerHome', 'viewerScales', 'canvasWrap']) {
      const el = byId(win, id);
      if (el) attrs.observe(el, { attributes: true, attributeFilter: ['style', 'class'] });
    }
    win.document.addEventListener('visibilitychange', sync);
    win.addEventListener('focus', sync);
    win.addEventListener('blur', sync);
  }

  const info = () => ({
    total: pictures.length,
    females: pictures.filter((p) => p.g === 'F').length,
    males: pictures.filter((p) => p.g === 'M').length,
    cycleFirstGender: queue.state.start,
    queueRemaining: Math.max(0, queue.state.queue.length - queue.state.pos),
    started: st.started,
  });

  return { sync, watch, info, state: st, swap };
}
