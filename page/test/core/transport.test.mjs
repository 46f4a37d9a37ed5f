import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fmtTime, fmtTimeMs, fmtTimeSmart } from '../../src/core/transport.js';
import { parseTimeLabelToSec, pendingNav, playheadSec, preferredFocusIdx, seekBar } from '../../src/core/seek_math.js';

test('time labels: minutes and two-digit seconds, with milliseconds for short pieces and fractions', () => {
  const cases = [
    [fmtTime(0), '0:00'],
    [fmtTime(-4), '0:00'],
    [fmtTime(undefined), '0:00'],
    [fmtTime(65.9), '1:05'],
    [fmtTime(3600), '60:00'],
    [fmtTimeMs(1.5), '0:01.500'],
    [fmtTimeMs(2.9996), '0:02.999'],
    [fmtTimeSmart(3, 20), '0:03.000'],
    [fmtTimeSmart(40, 120), '0:40'],
    [fmtTimeSmart(40.25, 120), '0:40.250'],
    [fmtTimeSmart(40, 0), '0:40'],
    [fmtTimeSmart(40.0004, 120), '0:40'],
  ];
  for (const [got, want] of cases) assert.equal(got, want);
});

test('the seek bar: the maximum follows the duration, never shrinks without one and is never 0', () => {
  const cases = [
    { name: 'duration known', args: { sec: 3, dur: 10, curMax: 4 }, want: { max: 10, value: 3 } },
    { name: 'position past the duration', args: { sec: 12, dur: 10, curMax: 0 }, want: { max: 12, value: 12 } },
    { name: 'no duration, old maximum smaller', args: { sec: 5, dur: 0, curMax: 3 }, want: { max: 5, value: 5 } },
    { name: 'no duration keeps a larger bar', args: { sec: 2, dur: NaN, curMax: 9 }, want: { max: 9, value: 2 } },
    { name: 'empty bar at 0', args: { sec: 0, dur: 0, curMax: 0 }, want: { max: 1, value: 0 } },
    { name: 'negative position', args: { sec: -3, dur: 8, curMax: 0 }, want: { max: 8, value: 0 } },
    { name: 'fallback duration', args: { sec: 1, dur: 0, fallbacks: [0, 6], curMax: 2 }, want: { max: 6, value: 1 } },
  ];
  for (const { name, args, want } of cases) {
    const got = seekBar(args);
    assert.deepEqual({ max: got.max, value: got.value }, want, name);
  }
});

test('time labels parse back to seconds', () => {
  const cases = [
    ['1:05.5', 65.5],
    ['1:00:00', 3600],
    ['1:xx', NaN],
    ['', NaN],
    ['42', 42],
    [' 0:07 ', 7],
    ['1.5:00', NaN],
  ];
  for (const [text, want] of cases) {
    assert.ok(Object.is(parseTimeLabelToSec(text), want), `${text} -> ${parseTimeLabelToSec(text)}`);
  }
});

test('the playhead: the dragged slider, else the context clock scaled by speed, else the slider', () => {
  const base = { sliderValue: '4', offsetSec: 10, startCtxTime: 2, speed: 0.5 };
  assert.equal(playheadSec({ ...base, userSeeking: true, ctxTime: 6 }), 4);
  assert.equal(playheadSec({ ...base, userSeeking: false, ctxTime: 6 }), 12);
  assert.equal(playheadSec({ ...base, userSeeking: false, ctxTime: NaN }), 4);
  assert.equal(playheadSec({ ...base, offsetSec: 0, ctxTime: 1 }), 0);
  // A run whose clock starts ahead of the audio clock stays at its start until then, never before it.
  assert.equal(playheadSec({ ...base, userSeeking: false, ctxTime: 1.9 }), 10);
});

test('a pending position is never negative and keeps whole ticks', () => {
  assert.deepEqual(pendingNav({ sec: -2, ticks: 12.6, trackIdx: 2 }), { trackIdx: 2, sec: 0, ticks: 13 });
  assert.deepEqual(pendingNav({ sec: 'x', ticks: undefined, trackIdx: 0 }), { trackIdx: 0, sec: 0, ticks: null });
});

test('the preferred focus tile', () => {
  const cases = [
    { name: 'no tiles', args: { count: 0 }, want: -1 },
    { name: 'active tile first', args: { count: 5, activeIdx: 3, followPtr: 1, playheadIdx: 2 }, want: 3 },
    {
      name: 'follow pointer when none is active',
      args: { count: 5, activeIdx: -1, followPtr: 1, playheadIdx: 2 },
      want: 1,
    },
    { name: 'clamped', args: { count: 5, activeIdx: 9 }, want: 4 },
    {
      name: 'hand entry while idle: the live focus',
      args: { count: 5, activeIdx: 1, handEntryIdle: true, liveFocusIdx: 3 },
      want: 3,
    },
    { name: 'nothing known', args: { count: 5, activeIdx: -1, followPtr: null }, want: 0 },
  ];
  for (const { name, args, want } of cases) assert.equal(preferredFocusIdx(args), want, name);
});

test('seek diagnostic lines name only the fields given', async () => {
  const { seekDebugLine } = await import('../../src/core/seek_bar.js');
  assert.equal(
    seekDebugLine({ tag: 'setSeekUI', sec: 1.23456, durIn: 10, durEff: 10, curMax: 0 }),
    '[DBG] seek:setSeekUI sec=1.235 durEff=10.000 durIn=10 curMax=0',
  );
  assert.equal(seekDebugLine({ tag: 'click', clickedIdx: 4, trackSel: null }), '[DBG] seek:click idx=4');
});

test('the seek slider and its labels are written only when what they show changes', async () => {
  const { createPageWindow } = await import('../support/page_window.mjs');
  const { setSeekUI } = await import('../../src/core/seek_bar.js');
  const { win } = createPageWindow({
    body: '<input id="midiSeek" type="range" min="0" step="0.001"><span id="midiSeekLabel"></span><span id="midiDurLabel"></span>',
  });
  const seek = win.document.getElementById('midiSeek');
  const writes = [];
  for (const [el, name] of [
    [seek, 'max'],
    [seek, 'value'],
  ]) {
    const own = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(el), name);
    Object.defineProperty(el, name, {
      get: () => own.get.call(el),
      set: (v) => {
        writes.push(name);
        own.set.call(el, v);
      },
    });
  }
  const observer = new win.MutationObserver(() => {});
  observer.observe(win.document.body, { subtree: true, childList: true, characterData: true });
  const frames = [
    ['first frame', 40, ['max', 'value'], ['midiSeekLabel', 'midiDurLabel']],
    ['the same moment again', 40, [], []],
    ['a moment later within the shown time', 40.0004, ['value'], []],
    ['the next second', 41, ['value'], ['midiSeekLabel']],
  ];
  // The labels whose text changed: a record on the label or on its text.
  const labelsChanged = () => [
    ...new Set(observer.takeRecords().map((r) => (r.target.nodeType === 3 ? r.target.parentNode : r.target).id)),
  ];
  for (const [name, sec, wanted, labels] of frames) {
    writes.length = 0;
    setSeekUI(win, sec, 120);
    assert.deepEqual(writes, wanted, name);
    assert.deepEqual(labelsChanged(), labels, name);
  }
  assert.deepEqual(
    ['midiSeekLabel', 'midiDurLabel'].map((id) => win.document.getElementById(id).textContent),
    ['0:41', '2:00'],
  );
  assert.equal(Number(seek.value), 41);
  win.close?.();
});
