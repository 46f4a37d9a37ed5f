// The Home background pictures: the order of each cycle, and the timing of the changes with Home and the document.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { buildCycle, createQueue, PICTURES, validPictures } from '../../src/home/rotator_cycle.js';
import { CHANGE_MS, createRotator } from '../../src/home/rotator.js';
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
  decoding = '';
  set src(v) {
    this._src = v;
    if (FakeImage.loads) queueMicrotask(() => this.onload?.());
  }
  decode() {
    return Promise.resolve();
  }
}

function rotatorPage(t) {
  const page = createPageWindow({
    body: '<div id="viewerHome"><div id="qsTilesCard"></div></div><div id="viewerScales" style="display:none"></div><div id="canvasWrap"></div>',
  });
  t.after(() => page.close());
  const { win } = page;
  win.Image = FakeImage;
  let hidden = false;
  Object.defineProperty(win.document, 'hidden', { get: () => hidden, configurable: true });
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
  assert.equal(rot.state.cache.size, 0, 'leaving Home empties the cache');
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

test('a picture not decoded within 350 ms is still switched in then', async (t) => {
  FakeImage.loads = true;
  const { rot, shownId, step } = rotatorPage(t);
  rot.sync();
  await step(0);
  FakeImage.loads = false;
  rot.state.cache.clear();
  const before = shownId();
  await step(CHANGE_MS + 349);
  assert.equal(shownId(), before);
  await step(1);
  assert.notEqual(shownId(), before);
});
