// The areas loaded after the first paint: never before the page's load (a fetch then would hold the load back), once
// whoever asks first, and a failed load reported once while every waiting step goes on.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { addReportSink, forgetReports } from '../../src/core/report.js';
import { giveLaterAreas, laterAreas } from '../../src/core/later_areas.js';
import { FRAME_MS, flushMicrotasks } from '../support/clock.mjs';
import { createPageWindow } from '../support/page_window.mjs';

function laterPage(t, load) {
  const page = createPageWindow();
  t.after(() => page.close());
  const loads = [];
  giveLaterAreas(page.win, () => {
    loads.push(page.clock.now);
    return load();
  });
  return { ...page, loads };
}

test('the later areas load once the page has loaded and painted, or at once when a step asks first', async (t) => {
  const quiet = laterPage(t, async () => 'installed');
  quiet.domContentLoaded();
  const loadAt = 300 * FRAME_MS;
  await quiet.clock.advance(loadAt);
  assert.deepEqual(quiet.loads, [], 'nothing is fetched while the page still loads');
  quiet.load();
  await quiet.clock.advance(FRAME_MS);
  assert.deepEqual(quiet.loads, [loadAt + FRAME_MS], 'at the frame after the load');
  assert.equal(await laterAreas(quiet.win), true);
  await quiet.clock.advance(1000);
  assert.equal(quiet.loads.length, 1, 'a later ask reuses the load');

  const early = laterPage(t, async () => 'installed');
  const waiting = [laterAreas(early.win), laterAreas(early.win)];
  await flushMicrotasks();
  assert.deepEqual(early.loads, [0], 'asked before the load event: loaded now');
  early.load();
  await early.clock.advance(1000);
  assert.deepEqual(await Promise.all(waiting), [true, true]);
  assert.equal(early.loads.length, 1);
});

test('a failed load is reported once; each step that waited goes on with false', async (t) => {
  forgetReports();
  const seen = [];
  t.after(addReportSink((label, error) => seen.push(`${label}: ${error.message}`)));
  const page = laterPage(t, () => Promise.reject(new Error('chunk missing')));
  const answers = await Promise.all([laterAreas(page.win), laterAreas(page.win)]);
  page.load();
  await page.clock.advance(1000);
  assert.deepEqual(answers, [false, false]);
  assert.equal(await laterAreas(page.win), false);
  assert.deepEqual(seen, ['loading the generator and learning areas: chunk missing']);
  assert.equal(page.loads.length, 1);
});

test('a page given no later areas (all installed with it) waits for nothing', async () => {
  const page = createPageWindow();
  try {
    assert.equal(await laterAreas(page.win), true);
  } finally {
    page.close();
  }
});
