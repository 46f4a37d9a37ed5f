import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bufferLine, cut, describeTarget, normalizeEntry, timeStamp, valueText } from '../../src/debuglog/format.js';
import { clampRect, isOffScreen, onScreenPlacement, storedRect } from '../../src/debuglog/window_rect.js';

test('value texts', () => {
  const cyclic = {};
  cyclic.self = cyclic;
  const noStack = new Error('bad');
  noStack.stack = '';
  const withStack = new Error('worse');
  const cases = [
    ['missing', undefined, ''],
    ['null', null, ''],
    ['string as it is', 'a "b"', 'a "b"'],
    ['number', 42, '42'],
    ['object as JSON', { target: 'div#x' }, '{"target":"div#x"}'],
    ['error with stack', withStack, withStack.stack],
    ['error without stack', noStack, 'Error: bad'],
    ['cycle: plain text', cyclic, '[object Object]'],
    ['BigInt: plain text', 10n, '10'],
    ['function: plain text', function f() {}, 'function f() {}'],
    [
      'unprintable',
      {
        toJSON() {
          throw new Error('x');
        },
        toString() {
          throw new Error('y');
        },
      },
      '[unprintable]',
    ],
  ];
  for (const [name, value, want] of cases) assert.equal(valueText(value), want, name);
});

test('cuts at 4,000 characters', () => {
  const cases = [
    [3999, 3999],
    [4000, 4000],
    [4001, 4002],
  ];
  for (const [len, want] of cases) {
    const out = cut('x'.repeat(len));
    assert.equal(out.length, want, `${len} characters`);
    if (len > 4000) assert.ok(out.endsWith('x …') && out.slice(0, 4000) === 'x'.repeat(4000));
  }
});

test('line formats', () => {
  const at = new Date(2026, 0, 2, 3, 4, 5, 6);
  assert.equal(timeStamp(at), '03:04:05.006');
  const cases = [
    { args: ['warn', 'Export failed', 'disk full', 'ui'], want: '[03:04:05.006] [WARN] [UI] Export failed disk full' },
    { args: [undefined, 'hello'], want: '[03:04:05.006] [INFO] [INFO] hello' },
    { args: ['status', 'Saved', null], want: '[03:04:05.006] [STATUS] [STATUS] Saved' },
    {
      args: ['ui', 'click', { target: 'button#ok' }, 'ui'],
      want: '[03:04:05.006] [UI] [UI] click {"target":"button#ok"}',
    },
  ];
  for (const c of cases) assert.equal(bufferLine(timeStamp(at), normalizeEntry(...c.args)), c.want);
});

test('a clicked element is described by tag, id, two classes and its first 60 characters', () => {
  const el = {
    tagName: 'BUTTON',
    id: 'midiPreviewBtn',
    classList: ['a', 'b', 'c'],
    innerText: `  Play\n\n  now ${'y'.repeat(80)}`,
  };
  assert.equal(describeTarget(el), `button#midiPreviewBtn.a.b "Play now ${'y'.repeat(60 - 'Play\n\n  now '.length)}"`);
  assert.equal(describeTarget({ tagName: 'DIV', id: '', classList: [], innerText: '' }), 'div');
});

test('window rectangle clamp', () => {
  const cases = [
    { name: 'nothing stored', stored: null, view: [1600, 900], want: { x: 520, y: 140, w: 520, h: 360 } },
    { name: 'narrow viewport default x', stored: null, view: [900, 700], want: { x: 372, y: 140, w: 520, h: 360 } },
    {
      name: 'wider than the viewport',
      stored: { x: 0, y: 0, w: 3000, h: 200 },
      view: [1000, 800],
      want: { x: 8, y: 8, w: 984, h: 220 },
    },
    {
      name: 'tiny viewport: at least 320 wide',
      stored: { x: 50, y: 50, w: 600, h: 600 },
      view: [200, 100],
      want: { x: 8, y: 8, w: 320, h: 224 },
    },
    {
      name: 'off screen pulled back',
      stored: { x: 5000, y: -300, w: 400, h: 300 },
      view: [1200, 800],
      want: { x: 792, y: 8, w: 400, h: 300 },
    },
    {
      name: 'zero size takes the defaults',
      stored: { x: 10, y: 10, w: 0, h: 0 },
      view: [1600, 900],
      want: { x: 10, y: 10, w: 520, h: 360 },
    },
    {
      name: 'x not a number',
      stored: { x: 'a', y: 30, w: 400, h: 300 },
      view: [1600, 900],
      want: { x: 520, y: 30, w: 400, h: 300 },
    },
  ];
  for (const c of cases) assert.deepEqual(clampRect(c.stored, ...c.view), c.want, c.name);
});

test('off-screen test, placement on enable, and no stored rectangle for a hidden window', () => {
  const rect = (left, top, width, height) => ({ left, top, width, height, right: left + width, bottom: top + height });
  assert.equal(isOffScreen(rect(-600, 100, 520, 300), 1200, 800), true);
  assert.equal(isOffScreen(rect(1190, 100, 520, 300), 1200, 800), true);
  assert.equal(isOffScreen(rect(100, -400, 520, 300), 1200, 800), true);
  assert.equal(isOffScreen(rect(-500, 100, 520, 300), 1200, 800), false, 'a 20 px sliver is still on screen');
  assert.deepEqual(onScreenPlacement(520, 1200), { left: 664, top: 80, width: 520 });
  assert.deepEqual(onScreenPlacement(0, 400), { left: 16, top: 80, width: 368 });
  assert.deepEqual(storedRect(rect(10.4, 20.6, 400.5, 300.2)), { x: 10, y: 21, w: 401, h: 300 });
  assert.equal(storedRect(rect(0, 0, 0, 0)), null);
});
