import { test } from 'node:test';
import assert from 'node:assert/strict';

import { addReportSink, attempt, attemptAsync, forgetReports, report } from '../../src/core/report.js';

test('attempt answers the result, or the fallback after reporting the failure once per label', async (t) => {
  forgetReports();
  const seen = [];
  t.after(addReportSink((label, error) => seen.push(`${label}: ${error.message}`)));
  const fail = () => {
    throw new Error('boom');
  };
  assert.equal(
    attempt('ok step', () => 3),
    3,
  );
  assert.equal(attempt('tick', fail, 'fallback'), 'fallback');
  assert.equal(attempt('tick', fail, 'again'), 'again');
  assert.equal(await attemptAsync('load', async () => fail(), null), null);
  assert.equal(report('load', new Error('second')), false);
  assert.deepEqual(seen, ['tick: boom', 'load: boom']);
});

test('a failing sink does not stop the others', (t) => {
  forgetReports();
  const seen = [];
  t.after(
    addReportSink(() => {
      throw new Error('sink broke');
    }),
  );
  t.after(addReportSink((label) => seen.push(label)));
  assert.equal(report('step', new Error('x')), true);
  assert.deepEqual(seen, ['step']);
});
