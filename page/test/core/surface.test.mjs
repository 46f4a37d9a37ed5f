import { test } from 'node:test';
import assert from 'node:assert/strict';

import { bind, bindAll, bindState, call, entryOf, has, hooks, wrap, wrapPoint } from '../../src/core/surface.js';
import { buildTable } from '../../src/core/names/index.js';
import { addReportSink, forgetReports } from '../../src/core/report.js';

function recordReports(t) {
  forgetReports();
  const seen = [];
  const remove = addReportSink((label, error) => seen.push([label, error.message]));
  t.after(remove);
  return seen;
}

test('call: a bound function answers, a missing one is skipped, a throw is reported once under its name', (t) => {
  const seen = recordReports(t);
  const win = {};
  assert.equal(call(win, 'setStatus', 'x'), undefined);
  bind(win, 'setStatus', (msg) => `status ${msg}`);
  assert.equal(call(win, 'setStatus', 'ready'), 'status ready');
  assert.equal(has(win, 'setStatus'), true);
  bind(win, 'draw', () => {
    throw new Error('no canvas');
  });
  assert.equal(call(win, 'draw'), undefined);
  assert.equal(call(win, 'draw'), undefined);
  assert.deepEqual(seen, [['draw', 'no canvas']]);
});

test('a name that is not in the table is reported on bind, call and wrap', (t) => {
  const seen = recordReports(t);
  const win = {};
  bind(win, 'notAWindowName', 1);
  call(win, 'neitherIsThis');
  wrap(win, 'norThis', (next) => next());
  assert.deepEqual(
    seen.map(([label]) => label),
    ['bind of window name notAWindowName', 'call of window name neitherIsThis', 'wrap of window name norThis'],
  );
});

test('bindAll and bindState: plain values and accessors that always read the current value', () => {
  const win = {};
  let mode = 'home';
  bindAll(win, { setStatus: () => 'ok', family: 'jazz' });
  bindState(win, '__viewerMode', { get: () => mode, set: (v) => (mode = v) });
  win.__viewerMode = 'sequence';
  assert.equal(mode, 'sequence');
  mode = 'scales';
  assert.equal(win.__viewerMode, 'scales');
  assert.equal(win.family, 'jazz');
});

test('wrap points run their wrappers last-added outermost, each key once, whoever binds first', () => {
  const order = [];
  const win = {};
  wrap(
    win,
    'stopMidiPreview',
    (next, why) => {
      order.push(`metronome ${why}`);
      return next(why);
    },
    'metronome',
  );
  wrapPoint(win, 'stopMidiPreview', (why) => {
    order.push(`stop ${why}`);
    return 'stopped';
  });
  assert.equal(
    wrap(win, 'stopMidiPreview', (next, why) => (order.push(`debug ${why}`), next(why)), 'debug'),
    true,
  );
  assert.equal(
    wrap(win, 'stopMidiPreview', (next) => next('twice'), 'debug'),
    false,
  );
  assert.equal(win.stopMidiPreview('user'), 'stopped');
  assert.deepEqual(order, ['debug user', 'metronome user', 'stop user']);
  assert.deepEqual(hooks(win, 'stopMidiPreview'), ['metronome', 'debug']);
});

test('a function bound before its wrap point exists becomes the base of the first wrapper', () => {
  const win = {};
  win.showViewerHome = () => 'home';
  wrap(win, 'showViewerHome', (next) => `graded ${next()}`, 'grade');
  assert.equal(win.showViewerHome(), 'graded home');
});

test('the table: a name listed twice is refused, a name from outside is marked so', () => {
  assert.throws(() => buildTable({ a: { function: 'x y' }, b: { outside: { state: 'y' } } }), /listed twice: y/);
  const table = buildTable({ a: { function: 'x', outside: { state: 'w' } } });
  assert.deepEqual(table.get('w'), { area: 'a', kind: 'state', outside: true });
  assert.deepEqual(table.get('x'), { area: 'a', kind: 'function', outside: false });
  assert.deepEqual(entryOf('__HOST__'), { area: 'boot', kind: 'state', outside: true });
});
