import { test } from 'node:test';
import assert from 'node:assert/strict';
import { effectiveDuration, fillProgress, gapProgress, timingAt } from '../../src/practice/cue_math.js';
import { tileColor } from '../../src/practice/progress_effect.js';
import { practicePage } from './support.mjs';

test('timing cues at the playhead', async (t) => {
  // Tile 0 at 0 s lasting `len`, the next onset at `next`.
  const cases = [
    { name: 'a rest of exactly 0.12 s shows no bar', len: 0.5, next: 0.62, cur: 0.6, gap: null },
    {
      name: 'a rest of 0.13 s shows the bar from 4 ms before the note ends',
      len: 0.5,
      next: 0.63,
      cur: 0.4961,
      gap: 0,
    },
    { name: '... but not 5 ms before', len: 0.5, next: 0.63, cur: 0.495, gap: null },
    { name: 'the bar is full at the next onset', len: 0.5, next: 0.63, cur: 0.6299, gapNear: 1 },
    {
      name: 'a note longer than the next onset: the fill runs to it and vanishes 2 ms before',
      len: 2,
      next: 1,
      cur: 0.998,
      fill: null,
    },
    { name: '... and is nearly full 3 ms before', len: 2, next: 1, cur: 0.997, fillNear: 0.997 },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const timing = timingAt([0, c.next], 0, c.len);
      if ('gap' in c) {
        assert.equal(
          gapProgress(timing, c.cur) === null ? null : Math.round(gapProgress(timing, c.cur) * 100) / 100,
          c.gap,
        );
      }
      if ('gapNear' in c) assert.ok(Math.abs(gapProgress(timing, c.cur) - c.gapNear) < 0.01);
      if ('fill' in c) assert.equal(fillProgress(timing, c.cur), c.fill);
      if ('fillNear' in c) assert.ok(Math.abs(fillProgress(timing, c.cur) - c.fillNear) < 1e-6);
    });
  }
  await t.test('a chord: the next tile is the first later onset', () => {
    const timing = timingAt([0, 0, 0, 1], 0, 0.5);
    assert.deepEqual([timing.next, timing.nextSt], [3, 1]);
    assert.ok(gapProgress(timing, 0.75) > 0.49 && gapProgress(timing, 0.75) < 0.51);
  });
  await t.test('the last tile: its own length, 0.5 s without one, 12 s at most, and no bar', () => {
    assert.deepEqual(
      [effectiveDuration([0, 1], 1, 0.3), effectiveDuration([0, 1], 1, NaN), effectiveDuration([0], 0, 40)],
      [0.3, 0.5, 12],
    );
    assert.equal(gapProgress(timingAt([0, 1], 1, 0.3), 1.5), null);
  });
});

test("the current tile's colour: its letter's palette colour, else a hue from its pitch", () => {
  assert.equal(tileColor({ labelText: 'C4', item: { note: 'C4' } }), 'rgba(34, 197, 94, 0.95)');
  assert.equal(tileColor({ labelText: '', item: 'G#3' }), 'rgba(236, 72, 153, 0.92)');
  assert.equal(tileColor({ labelText: 'x', item: { note: '' } }), 'hsl(60, 92%, 62%)', 'nothing parses: pitch 60');
  assert.equal(tileColor({ labelText: '', item: undefined }), 'rgba(255,255,255,0.75)');
});

test('the cues in the box while playing: Learn mode fills with the note colour, Play mode leaves a tinted box alone', async () => {
  const p = practicePage();
  assert.equal(p.local.getItem('qb_progress_effect_v1'), 'laser_particles', 'the default is stored at the first start');
  assert.equal(p.$('progressEffectSel').selectedOptions[0].textContent, 'Notes');
  p.show('C4 D4');
  p.win.showSeqHighlightForIdx(0);
  const box = p.$('seqHighlight');
  assert.equal(box.querySelector('.noteFillWrap').style.getPropertyValue('--noteColor'), 'rgba(34, 197, 94, 0.95)');
  assert.equal(box.firstElementChild.id, 'tvActiveDurationLayer');
  p.win.seqFollowPtr = 0;
  p.win.__tvUpdateSeqPrehitCue(0.1);
  assert.deepEqual(
    [p.$('tvActiveDurationLayer').style.opacity, box.style.getPropertyValue('--tv-note-rgb')],
    ['1', '34, 197, 94'],
  );
  assert.equal(p.$('tvActiveDurationFill').style.height, `${((0.1 / (216 / 960)) * 100).toFixed(2)}%`);
  p.$('seqChainMode').value = 'snap';
  box.classList.add('tvSnapOverlayTint');
  p.$('tvActiveDurationFill').style.height = '100%';
  p.win.__tvUpdateSeqPrehitCue(0.1);
  assert.equal(p.$('tvActiveDurationFill').style.height, '100%', 'a tinted box is left as it is');
  p.win.hideSeqPrehitCue();
  assert.deepEqual([p.$('tvActiveDurationLayer').style.opacity, p.$('tvGapCountdownLayer').style.opacity], ['0', '0']);
  p.close();
});
