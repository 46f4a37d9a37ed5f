// The Home background pictures: the order of each cycle, and the timing of the changes with Home and the document.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { buildCycle, createQueue, PICTURES, validPictures } from '../../src/home/rotator_cycle.js';
import { CHANGE_MS, createRotator } from '../../src/home/rotator.js';
import { FADE_MS, crossFade } from '../../src/home/rotator_fade.js';
import { copyWorkerMain } from '../../src/home/rotator_copy_worker.js';
import { paintCopy, placement } from '../../src/home/rotator_picture.js';
import { addReportSink, forgetReports } from '../../src/core/report.js';
import { createPageWindow } from '../support/page_window.mjs';
import { flushMicrotasks } from '../support/clock.mjs';

/** A repeatable random source for the tests. */
function seq(start) {
  let x = start;
  return () => {
    x = (x * 1103515245 + 12345) % 2147483648;
    return x / 2147483648;
  };
}

test('cycles: sixteen different pictures, families alternating, and the next cycle starts with the other family', () => {
  const q = createQueue(PICTURES, seq(7));
  let previousStart = null;
  for (let cycle = 0; cycle < 6; cycle += 1) {
    const shown = Array.from({ length: 16 }, () => q.next());
    assert.equal(new Set(shown.map((p) => p.id)).size, 16, `cycle ${cycle}: all different`);
    assert.ok(
      shown.every((p, i) => i === 0 || p.g !== shown[i - 1].g),
      `cycle ${cycle}: alternating`,
    );
    if (previousStart) assert.notEqual(shown[0].g, previousStart, `cycle ${cycle}: the other family starts`);
    previousStart = shown[0].g;
  }
  const unequal = validPictures([...PICTURES.slice(0, 5), { id: 'x', g: 'X', u: 'x' }, { id: 'y', g: 'F' }]);
  assert.equal(unequal.length, 5, 'entries without a picture or family are ignored');
  assert.deepEqual(
    buildCycle(unequal, 'M', seq(1)).map((p) => p.g),
    ['M', 'F', 'M', 'F', 'F'],
    'the larger family finishes the cycle',
  );
  assert.deepEqual(
    buildCycle(
      unequal.filter((p) => p.g === 'F'),
      'M',
      seq(1),
    ).map((p) => p.g),
    ['F', 'F', 'F'],
  );
});

class FakeImage {
  static loads = true;
  static decoded = []; // the pictures decoded, in order
  static held = new Set(); // the images that still have their picture
  decoding = '';
  set src(v) {
    this._src = v;
    FakeImage.held.add(this);
    if (FakeImage.loads) queueMicrotask(() => this.onload?.());
  }
  get src() {
    return this._src ?? '';
  }
  removeAttribute(name) {
    if (name !== 'src') return;
    this._src = undefined;
    FakeImage.held.delete(this);
  }
  decode() {
    FakeImage.decoded.push(this._src);
    return Promise.resolve();
  }
}

/** A Home card and its rotator, on a page that has loaded (the pictures wait for the load) unless `loaded` is false. */
function rotatorPage(t, { loaded = true, setup = () => {} } = {}) {
  const page = createPageWindow({
    body: '<div id="viewerHome"><div id="qsTilesCard"></div></div><div id="viewerScales" style="display:none"></div><div id="canvasWrap"></div>',
  });
  t.after(() => page.close());
  if (loaded) {
    page.domContentLoaded();
    page.load();
  }
  const { win } = page;
  win.Image = FakeImage;
  let hidden = false;
  Object.defineProperty(win.document, 'hidden', { get: () => hidden, configurable: true });
  setup(win);
  const rot = createRotator(win, PICTURES, seq(3));
  const $ = (id) => win.document.getElementById(id);
  const shownId = () => win.document.querySelector('.tvQsBgRotLayer.is-visible')?.dataset.bgId;
  const step = async (ms) => {
    await page.clock.advance(ms);
    await flushMicrotasks();
  };
  return {
    ...page,
    rot,
    $,
    shownId,
    step,
    setHidden: (h) => {
      hidden = h;
    },
  };
}

test('timing: a change every 7 s on Home; the Scales view and a hidden document stop it; back, 7 s later', async (t) => {
  FakeImage.loads = true;
  const { rot, $, shownId, step, setHidden, win } = rotatorPage(t);
  rot.sync();
  await step(0);
  assert.deepEqual(rot.info(), {
    total: 16,
    females: 8,
    males: 8,
    cycleFirstGender: rot.info().cycleFirstGender,
    queueRemaining: 15,
    started: true,
  });
  assert.equal($('qsTilesCard').firstElementChild.className, 'tvQsBgRotWrap');
  const first = shownId();
  await step(CHANGE_MS - 1);
  assert.equal(shownId(), first);
  await step(1);
  const second = shownId();
  assert.notEqual(second, first);
  assert.equal(win.document.querySelectorAll('.tvQsBgRotLayer.is-visible').length, 1);

  $('viewerScales').style.display = '';
  rot.sync();
  await step(CHANGE_MS * 3);
  assert.equal(shownId(), second, 'no change while Scales shows');
  $('viewerScales').style.display = 'none';
  rot.sync();
  await step(CHANGE_MS - 1);
  assert.equal(shownId(), second, 'not at once on return');
  await step(1);
  const third = shownId();
  assert.notEqual(third, second);

  setHidden(true);
  rot.sync();
  assert.equal(rot.state.timer, 0, 'a hidden document stops the timer');
  await step(CHANGE_MS * 2);
  assert.equal(shownId(), third);
  setHidden(false);
  rot.sync();
  await step(CHANGE_MS);
  assert.notEqual(shownId(), third, 'the loop resumes');
});

test('before the page has loaded no picture is fetched; the first and the next come once it has', async (t) => {
  FakeImage.loads = true;
  const page = rotatorPage(t, { loaded: false });
  const fetched = [];
  page.win.Image = class extends FakeImage {
    set src(v) {
      fetched.push(v);
      super.src = v;
    }
  };
  page.domContentLoaded();
  page.rot.sync();
  await page.step(0);
  assert.deepEqual(fetched, [], 'a picture in flight holds the load back');
  assert.equal(page.shownId(), undefined);
  page.load();
  await page.step(0);
  assert.equal(fetched.length, 2, 'the shown picture and the next one');
  assert.notEqual(fetched[1], fetched[0]);
  assert.equal(page.shownId(), page.win.document.querySelector('.tvQsBgRotLayer').dataset.bgId);
});

test('a picture not decoded within 350 ms is still switched in then', async (t) => {
  FakeImage.loads = true;
  const { rot, shownId, step } = rotatorPage(t);
  rot.sync();
  await step(0);
  FakeImage.loads = false;
  rot.state.plain.clear(); // the next picture's copy, made ahead, is gone
  const before = shownId();
  await step(CHANGE_MS + 349);
  assert.equal(shownId(), before);
  await step(1);
  assert.notEqual(shownId(), before);
});

// Pictures of the real size, a frame of 1332 x 600 and a canvas that draws them: the page makes each picture's copy.
// The canvases drawn are listed; a released one has given its pixels back (width 0). An image encoded from a canvas
// (toBlob, toDataURL) is counted: showing the canvas itself needs none; so are the pixels read back, which the canvas
// greys itself.
function withCanvas(win, { draws }) {
  const drawn = [];
  const frame = { w: 1332, h: 600 };
  const sized = (name, get) => Object.defineProperty(win.HTMLElement.prototype, name, { get, configurable: true });
  sized('clientWidth', () => frame.w);
  sized('clientHeight', () => frame.h);
  sized('offsetWidth', () => frame.w * 1.48);
  sized('offsetHeight', () => frame.h * 1.48);
  sized('offsetLeft', () => frame.w * -0.24);
  sized('offsetTop', () => frame.h * -0.24);
  const observers = [];
  win.ResizeObserver = class {
    constructor(done) {
      this.done = done;
      observers.push(this);
    }
    observe() {}
    unobserve() {}
    disconnect() {}
  };
  const canvases = {
    encoded: 0,
    readBack: 0,
    alive: () => [...new Set(drawn)].filter((c) => c.width > 0),
    made: () => new Set(drawn).size,
    resize: (w, h) => {
      Object.assign(frame, { w, h });
      for (const o of observers) o.done([]);
    },
  };
  win.requestIdleCallback = undefined;
  win.Image = class extends FakeImage {
    naturalWidth = 1536;
    naturalHeight = 1024;
  };
  win.HTMLCanvasElement.prototype.getContext = function getContext() {
    if (!draws) return null;
    drawn.push(this);
    return {
      clearRect() {},
      drawImage() {},
      fillRect() {},
      createLinearGradient: () => ({ addColorStop() {} }),
      getImageData: (x, y, w, h) => {
        canvases.readBack += 1;
        return { data: new Uint8ClampedArray(w * h * 4) };
      },
      putImageData() {},
    };
  };
  win.HTMLCanvasElement.prototype.toBlob = (done) => {
    canvases.encoded += 1;
    done(new win.Blob(['png']));
  };
  win.HTMLCanvasElement.prototype.toDataURL = () => {
    canvases.encoded += 1;
    return 'data:image/png;base64,';
  };
  return canvases;
}

test('each picture is shown from its canvas at the frame size, unmasked and never encoded; a copy no longer shown or next is released', async (t) => {
  FakeImage.loads = true;
  const { rot, step, win, $ } = rotatorPage(t);
  const canvases = withCanvas(win, { draws: true });
  const layers = () => [...win.document.querySelectorAll('.tvQsBgRotLayer')];
  const onLayers = () => layers().flatMap((l) => [...l.querySelectorAll('canvas')]);
  rot.sync();
  await step(0);
  for (let swap = 0; swap < 5; swap += 1) {
    await step(CHANGE_MS);
    const shown = win.document.querySelector('.tvQsBgRotLayer.is-visible');
    assert.ok(shown.classList.contains('is-plain'), `swap ${swap}`);
    assert.equal(shown.dataset.plainSize, '1332x600', `swap ${swap}`);
    assert.equal(shown.style.backgroundImage, '', `swap ${swap}: the canvas shows the picture`);
    assert.equal(shown.querySelectorAll('canvas').length, 1, `swap ${swap}`);
    assert.equal(shown.parentElement.style.maskImage, '', `swap ${swap}: the copies carry the mask`);
    for (const canvas of onLayers()) assert.ok(canvas.width > 0, `swap ${swap}: a canvas shown is alive`);
    assert.ok(canvases.alive().length <= 3, `swap ${swap}: ${canvases.alive().length} copies alive`);
  }
  assert.equal(canvases.made(), 3, 'each next copy is drawn on the canvas of the picture that left');
  assert.equal(canvases.encoded, 0, 'no picture is encoded');
  assert.equal(canvases.readBack, 0, 'no pixel is read back');
  canvases.resize(1000, 600);
  assert.equal(
    layers().filter((l) => l.classList.contains('is-plain') || l.querySelector('canvas')).length,
    0,
    'copies of the former size leave at once',
  );
  assert.match(layers()[0].parentElement.style.maskImage, /linear-gradient/, 'and the frame masks the originals');
  await step(CHANGE_MS);
  const shown = win.document.querySelector('.tvQsBgRotLayer.is-visible');
  assert.equal(shown.dataset.plainSize, '1000x600', 'the next picture is drawn at the new size');
  $('viewerScales').style.display = '';
  rot.sync();
  await step(CHANGE_MS);
  assert.deepEqual(canvases.alive(), onLayers(), 'away from Home only the copies on the layers stay');
  $('qsTilesCard').remove();
  rot.sync();
  await step(0);
  assert.equal(canvases.alive().length, 0, 'without the card every copy is released');
});

/**
 * The copies' worker run in this thread (its own program, on a scope of its own), its fetch answered by `serve(url)`;
 * lists what it was asked to fetch and the bitmaps it made and let go.
 */
function inThreadWorker(win, serve) {
  const seen = { fetched: [], made: 0, closed: 0 };
  const bitmap = (width, height) => ({ width, height, close: () => (seen.closed += 1) });
  const ctx = { clearRect() {}, drawImage() {}, fillRect() {}, createLinearGradient: () => ({ addColorStop() {} }) };
  win.OffscreenCanvas = class {
    constructor(width, height) {
      Object.assign(this, { width, height });
    }
    getContext = () => ctx;
    transferToImageBitmap() {
      seen.made += 1;
      return bitmap(this.width, this.height);
    }
  };
  win.createImageBitmap = async () => bitmap(1536, 1024);
  Object.assign(win.URL, { createObjectURL: () => 'blob:copies', revokeObjectURL() {} });
  win.Worker = class {
    constructor() {
      this.scope = {
        fetch: async (url) => (seen.fetched.push(url), serve(url)),
        createImageBitmap: win.createImageBitmap,
        OffscreenCanvas: win.OffscreenCanvas,
        postMessage: (data) => queueMicrotask(() => this.onmessage?.({ data })),
      };
      copyWorkerMain(this.scope, placement, paintCopy);
    }
    postMessage(data) {
      queueMicrotask(() => this.scope.onmessage({ data }));
    }
    terminate() {}
  };
  return seen;
}

test('the copies are drawn by their worker, the page decoding no picture; a copy the worker cannot make is drawn on the page, said once', async (t) => {
  const cases = [
    ['served', () => ({ ok: true, blob: async () => 'webp' }), { onPage: 0, reports: 0 }],
    ['not served', () => ({ ok: false, status: 404 }), { onPage: 3, reports: 1 }],
  ];
  for (const [name, serve, { onPage, reports: expected }] of cases) {
    FakeImage.loads = true;
    FakeImage.decoded = [];
    forgetReports();
    const reports = [];
    const stop = addReportSink((label, error) => reports.push([label, error.message]));
    let seen;
    const { rot, step, win } = rotatorPage(t, { setup: (w) => (seen = inThreadWorker(w, serve)) });
    withCanvas(win, { draws: true });
    rot.sync();
    await step(0);
    await step(CHANGE_MS);
    const shown = win.document.querySelector('.tvQsBgRotLayer.is-visible');
    assert.equal(shown.dataset.plainSize, '1332x600', `${name}: a copy is shown`);
    assert.equal(shown.querySelectorAll('canvas').length, 1, name);
    assert.equal(seen.fetched.length, 3, `${name}: the two shown and the next asked of the worker`);
    assert.ok(
      seen.fetched.every((u) => /^[a-z]+:\/\/.*html_embedded_images\/html_img_0\d\d\.webp$/.test(u)),
      name,
    );
    assert.equal(FakeImage.decoded.length, onPage, `${name}: pictures decoded on the page`);
    assert.equal(seen.closed, seen.made + (onPage ? 0 : 3), `${name}: every bitmap let go, the pictures' too`);
    assert.equal(reports.length, expected, `${name}: ${JSON.stringify(reports)}`);
    if (expected) assert.match(reports[0][1], /not served \(status 404\)/);
    stop();
  }
});

test('a picture is decoded only to draw the copy of one shown or shown next, and let go once drawn', async (t) => {
  FakeImage.loads = true;
  FakeImage.decoded = [];
  FakeImage.held.clear();
  const { rot, step, win, load } = rotatorPage(t);
  withCanvas(win, { draws: true });
  load();
  const shown = [];
  const note = () => shown.push(win.document.querySelector('.tvQsBgRotLayer.is-visible').dataset.bgId);
  rot.sync();
  await step(0);
  note();
  for (let i = 0; i < 4; i += 1) {
    await step(CHANGE_MS);
    note();
  }
  const ids = new Map(PICTURES.map((p) => [p.u, p.id]));
  const decodedIds = FakeImage.decoded.map((u) => ids.get(u));
  assert.deepEqual(decodedIds.slice(0, shown.length), shown, 'each picture decoded once, in the order shown');
  assert.equal(decodedIds.length, shown.length + 1, 'and the next one ahead, nothing else');
  assert.equal(FakeImage.held.size, 0, 'no image keeps its picture once the copy is drawn');
});

/** Counts the window's timers as they fire. */
function countWakes(win) {
  const wakes = { count: 0 };
  const set = win.setTimeout;
  win.setTimeout = (fn, ms, ...args) =>
    set(() => {
      wakes.count += 1;
      fn(...args);
    }, ms);
  return wakes;
}

test('a change wakes the page for its own timer and the fade’s steps only, the next copy made in the meantime', async (t) => {
  const alone = createPageWindow({ body: '<i></i><b></b>' });
  const fade = countWakes(alone.win);
  crossFade(alone.win, alone.win.document.querySelector('i'), alone.win.document.querySelector('b'));
  await alone.clock.advance(FADE_MS + 1);
  alone.close();

  FakeImage.loads = true;
  const { rot, step, win } = rotatorPage(t);
  withCanvas(win, { draws: true });
  const wakes = countWakes(win);
  rot.sync();
  await step(CHANGE_MS); // the start-up's loading ahead is over; the first change has come
  const before = wakes.count;
  await step(CHANGE_MS);
  const shown = win.document.querySelector('.tvQsBgRotLayer.is-visible');
  assert.ok(shown.classList.contains('is-plain'), 'the second change shows its copy');
  assert.equal(wakes.count - before, fade.count + 1, `${fade.count} fade steps and the change`);
});

test('the same picture twice in a row (across two cycles) stays on the layer it leaves while it comes on the other', async (t) => {
  FakeImage.loads = true;
  const only = PICTURES.slice(0, 1);
  const page = createPageWindow({
    body: '<div id="viewerHome"><div id="qsTilesCard"></div></div><div id="viewerScales" style="display:none"></div>',
  });
  t.after(() => page.close());
  page.domContentLoaded();
  page.load();
  const { win } = page;
  win.Image = FakeImage;
  withCanvas(win, { draws: true });
  const rot = createRotator(win, only, seq(3));
  rot.sync();
  await page.clock.advance(0);
  await flushMicrotasks();
  await page.clock.advance(CHANGE_MS);
  await flushMicrotasks();
  const layers = [...win.document.querySelectorAll('.tvQsBgRotLayer')];
  assert.deepEqual(
    layers.map((l) => [l.dataset.bgId, l.querySelectorAll('canvas').length, l.querySelector('canvas')?.width]),
    [
      [only[0].id, 1, 1332],
      [only[0].id, 1, 1332],
    ],
  );
});

test('a picture whose copy cannot be drawn is shown as it is, greyed by the style sheet', async (t) => {
  FakeImage.loads = true;
  const { rot, step, win } = rotatorPage(t);
  const canvases = withCanvas(win, { draws: false });
  rot.sync();
  await step(CHANGE_MS);
  const shown = win.document.querySelector('.tvQsBgRotLayer.is-visible');
  assert.equal(shown.classList.contains('is-plain'), false);
  assert.match(shown.style.backgroundImage, /html_embedded_images\/html_img_0\d\d\.webp/);
  assert.match(shown.parentElement.style.maskImage, /^linear-gradient\(90deg, rgba\(0, ?0, ?0, ?0\) 0%/);
  assert.equal(canvases.alive().length, 0);
});

test('the copy: the picture where the layer shows it', async () => {
  const { transformScale } = await import('../../src/home/rotator_picture.js');
  const box = { x: 0, y: 0, w: 100, h: 100 };
  for (const [look, want] of [
    [{}, { x: -50, y: 0, w: 200, h: 100 }],
    [{ position: '76% 20%' }, { x: -76, y: 0, w: 200, h: 100 }],
    [
      { position: '0% 0%', scale: 0.5, origin: '50px 50px' },
      { x: 25, y: 25, w: 100, h: 50 },
    ],
    [
      { position: '100% 0%', scale: 0.5 },
      { x: -25, y: 25, w: 100, h: 50 },
    ],
  ]) {
    assert.deepEqual(placement(200, 100, box, look), want, JSON.stringify(look));
  }
  const layerInFrame = placement(
    1536,
    1024,
    { x: -320, y: -144, w: 1972, h: 888 },
    { position: '76% 20%', scale: 0.69, origin: '986px 444px' },
  );
  assert.ok(
    layerInFrame.x <= 0 &&
      layerInFrame.y <= 0 &&
      layerInFrame.x + layerInFrame.w >= 1332 &&
      layerInFrame.y + layerInFrame.h >= 600,
    'the Home layer covers its frame',
  );
  assert.deepEqual(
    ['none', 'matrix(0.69, 0, 0, 0.69, 0, 0)', 'matrix(0, 0.5, -0.5, 0, 3, 4)', ''].map(transformScale),
    [1, 0.69, 0.5, 1],
  );
});

test('a picture that fails to decode ahead is still drawn, and the failure is written to the log once', async (t) => {
  FakeImage.loads = true;
  forgetReports();
  const reports = [];
  t.after(addReportSink((label, error) => reports.push([label, error.message])));
  const { rot, step, win } = rotatorPage(t);
  withCanvas(win, { draws: true });
  win.Image = class extends win.Image {
    decode() {
      return Promise.reject(new Error('EncodingError'));
    }
  };
  rot.sync();
  await step(0);
  for (let i = 0; i < 3; i += 1) await step(CHANGE_MS);
  const shown = win.document.querySelector('.tvQsBgRotLayer.is-visible');
  assert.ok(shown.classList.contains('is-plain'), 'the picture is shown from its copy');
  assert.deepEqual(reports, [['Home picture decode', 'EncodingError']]);
});

test('watched: a change outside Home wakes no work, shown or hidden; a card rebuilt or a frame lost in Home is seen', async (t) => {
  FakeImage.loads = true;
  const { rot, step, win, $ } = rotatorPage(t);
  const label = win.document.createElement('span');
  win.document.body.append(label);
  const styleReads = { count: 0 };
  const computed = win.getComputedStyle.bind(win);
  win.getComputedStyle = (el) => {
    styleReads.count += 1;
    return computed(el);
  };
  rot.sync();
  rot.watch();
  await step(0);
  for (const homeShown of [true, false]) {
    $('viewerHome').style.display = homeShown ? '' : 'none';
    await step(0);
    const timer = rot.state.timer;
    styleReads.count = 0;
    for (let tick = 0; tick < 5; tick += 1) {
      label.textContent = `0:0${tick}`;
      await step(0);
    }
    assert.equal(styleReads.count, 0, `Home ${homeShown ? 'shown' : 'hidden'}: no style read`);
    assert.equal(rot.state.timer, timer, `Home ${homeShown ? 'shown' : 'hidden'}: the timer is left as it was`);
  }
  $('viewerHome').style.display = '';
  await step(0);
  const changes = [
    [
      'the card rebuilt',
      () => $('qsTilesCard').replaceWith(Object.assign(win.document.createElement('div'), { id: 'qsTilesCard' })),
    ],
    ['the frame lost', () => $('qsTilesCard').querySelector('.tvQsBgRotWrap').remove()],
  ];
  for (const [name, change] of changes) {
    change();
    await step(0);
    const frame = $('qsTilesCard').firstElementChild;
    assert.equal(frame?.className, 'tvQsBgRotWrap', `${name}: a frame again`);
    assert.ok(frame.querySelector('.tvQsBgRotLayer.is-visible')?.dataset.bgId, `${name}: a picture shows at once`);
    const shown = frame.querySelector('.tvQsBgRotLayer.is-visible').dataset.bgId;
    await step(CHANGE_MS);
    assert.notEqual(frame.querySelector('.tvQsBgRotLayer.is-visible').dataset.bgId, shown, `${name}: and changes`);
  }
});

test('a fade stops where nobody sees it (document hidden, Scales shown, even while the copy was awaited) and the next change comes one period after Home is seen again', async (t) => {
  const opacities = (win) => [...win.document.querySelectorAll('.tvQsBgRotLayer')].map((l) => l.style.opacity);
  const cases = [
    ['the document hidden', (p) => p.setHidden(true), (p) => p.setHidden(false)],
    [
      'Scales shown',
      (p) => {
        p.$('viewerScales').style.display = '';
      },
      (p) => {
        p.$('viewerScales').style.display = 'none';
      },
    ],
  ];
  for (const [name, leave, back] of cases) {
    for (const whileAwaited of [false, true]) {
      const label = `${name}${whileAwaited ? ', the copy awaited' : ', mid-fade'}`;
      FakeImage.loads = true;
      const p = rotatorPage(t);
      const { rot, step, win, shownId } = p;
      rot.sync();
      await step(0);
      if (whileAwaited) {
        FakeImage.loads = false;
        rot.state.plain.clear(); // the change waits up to 350 ms for the next picture
        await step(CHANGE_MS + 100);
      } else {
        await step(CHANGE_MS + FADE_MS / 4);
        assert.ok(
          opacities(win).some((o) => o !== ''),
          `${label}: the fade is under way`,
        );
      }
      leave(p);
      rot.sync();
      await step(300);
      const settled = shownId();
      assert.deepEqual(opacities(win), ['', ''], `${label}: no fade runs unseen`);
      await step(FADE_MS);
      assert.deepEqual(opacities(win), ['', ''], `${label}: and none starts`);
      FakeImage.loads = true;
      back(p);
      rot.sync();
      await step(CHANGE_MS - 1);
      assert.equal(shownId(), settled, `${label}: no change at once on return`);
      await step(1);
      assert.notEqual(shownId(), settled, `${label}: one period after`);
      assert.ok(
        opacities(win).some((o) => o !== ''),
        `${label}: that change fades`,
      );
    }
  }
});
