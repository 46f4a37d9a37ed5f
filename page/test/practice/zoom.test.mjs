import { test } from 'node:test';
import assert from 'node:assert/strict';
import { practicePage } from './support.mjs';
import { snapFactor } from '../../src/core/zoom.js';
import { canvasUnits } from '../../src/sequence/canvas_units.js';
import { wrap } from '../../src/core/surface.js';

/** The practice page with a viewer box of `h` x `w` pixels. */
function zoomPage(h, w = 1000) {
  const p = practicePage();
  const box = p.win.document.querySelector('.viewerbox');
  Object.defineProperty(box, 'clientHeight', { get: () => h, configurable: true });
  Object.defineProperty(box, 'clientWidth', { get: () => w, configurable: true });
  p.win.__updateZoomPolicy('first');
  return p;
}

const slider = (p) => [Number(p.$('zoom').value), Number(p.$('zoom').min)];

test('the zoom policy per view and mode for a 600 x 1000 viewer (tiles 343 x 1068, gap 26)', async (t) => {
  await t.test('Learn mode shows three rows: 18 %, the slider going down to 10', () => {
    const p = zoomPage(600);
    p.show('C4 D4 E4 F4');
    p.win.__updateZoomPolicy('layout');
    assert.deepEqual(slider(p), [18, 10]);
    p.close();
  });
  await t.test('Play mode fills 96 % of the height: 36 %, tiles drawn at 0.54', () => {
    const p = zoomPage(600);
    p.show('C4 D4 E4 F4');
    p.$('seqChainModeSwitch').checked = true;
    p.$('seqChainMode').value = 'snap';
    p.win.__updateZoomPolicy('layout');
    assert.deepEqual(slider(p), [36, 30]);
    assert.ok(Math.abs(p.win.getEffectiveZoom() - 0.54) < 1e-9);
    // Shown at 0.54: below 100 % the canvas's box is laid out at the size shown, and the zoom's scale is what is left.
    const cv = p.$('cv');
    assert.equal(Number.parseFloat(cv.style.width), Number((canvasUnits(cv).w * 0.54).toFixed(3)));
    assert.equal(cv.style.transform, 'scale(1)');
    assert.equal(p.$('zoomLabel').textContent, '36');
    p.$('zoom').value = '80';
    p.$('zoom').dispatchEvent(new p.win.Event('input'));
    const scale = Number(/^scale\(([^)]+)\)$/.exec(cv.style.transform)?.[1]);
    assert.deepEqual([cv.style.width, scale.toFixed(6)], ['', '1.200000'], 'above 100 %, the box in units, scaled');
    p.close();
  });
  await t.test('leaving Learn mode sets the minimum back to 30 and lifts the slider to it', () => {
    const p = zoomPage(600);
    p.show('C4 D4 E4 F4');
    p.win.__updateZoomPolicy('layout');
    p.win.sequenceMode = false;
    p.win.__viewerMode = 'home';
    p.win.__updateZoomPolicy('view');
    assert.deepEqual(slider(p), [50, 30], 'the other views return to the first zoom');
    p.close();
  });
  for (const [h, want] of [
    [600, 50],
    [900, 61],
  ]) {
    await t.test(`the fingering view only enlarges: a ${h}-pixel viewer gives ${want} %`, () => {
      const p = zoomPage(h);
      Object.assign(p.$('cv'), { width: 343, height: 1040 });
      p.win.__viewerMode = 'fingering';
      p.win.__updateZoomPolicy('view');
      assert.deepEqual(slider(p), [want, 30]);
      p.close();
    });
  }
});

test('a run asked for from inside a run does nothing', () => {
  const p = zoomPage(600);
  p.show('C4 D4 E4 F4');
  p.$('zoom').value = '30'; // away from the fit, so that the run redraws
  // The redraw of the tiles hides the highlight: a hook there asks for a run for the fingering view meanwhile.
  let asking = false;
  let asked = 0;
  wrap(
    p.win,
    'hideSeqHighlight',
    (next, ...args) => {
      if (asking && asked === 0) {
        asked += 1;
        p.win.__viewerMode = 'fingering';
        p.win.__updateZoomPolicy('nested');
      }
      return next(...args);
    },
    'zoom test: a run from the redraw',
  );
  asking = true;
  p.win.__updateZoomPolicy('layout');
  asking = false;
  assert.equal(asked, 1, 'the run redrew the tiles');
  assert.deepEqual(slider(p), [18, 10], 'the nested run left the slider alone');
  p.close();
});

test('Play mode magnifies a text of two notes or more, whatever blanks surround or part them', () => {
  const cases = [
    ['snap', ' C4 ', 1],
    ['snap', '\n\tC4\n', 1],
    ['snap', '   ', 1],
    ['snap', null, 1],
    ['snap', 'C4 D4', 1.5],
    ['snap', ' C4\n\tD4 ', 1.5],
    ['follow', 'C4 D4 E4', 1],
  ];
  assert.deepEqual(
    cases.map(([mode, text]) => snapFactor(mode, text)),
    cases.map(([, , want]) => want),
  );
});
