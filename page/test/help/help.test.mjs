// The Help & Tips view: the best-score table's rows and order, the guide stepping, the view switch and the
// overlay's closing rules.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { bestScoreRows, bestScoresMarkup, BEST_SCORES_KEY } from '../../src/help/best_scores.js';
import { HELP_TIPS, helpResourcePath, stepGuide } from '../../src/help/guides.js';
import { installHelp } from '../../src/help/install.js';
import { wrapPoint } from '../../src/core/surface.js';
import { createPageWindow } from '../support/page_window.mjs';

const rec = (bestPoints, bestGrade, updatedAt, completed = true) => ({ bestPoints, bestGrade, updatedAt, completed });
const store = (pieces) => JSON.stringify({ pieces });

test('best scores: points, then grade beyond 0.001, then recency, then name; five kept', () => {
  const text = store({
    a: {
      label: 'Alpha',
      scores: { easy: rec(120, 8.2, 10), normal: rec(120, 8.2005, 30), hard: rec(35, 0, 5, false) },
    },
    b: { label: '  ', scores: { normal: rec(120, 9.1, 1) } },
    c: { label: 'Gamma', updatedAt: 77, scores: { hard: { bestPoints: 50, bestGrade: 4, completed: true } } },
    d: { label: 'Delta', scores: { easy: rec(0, 0, 99, false), normal: rec(-5, 'x', 2, true) } },
    e: 'not a bucket',
    f: { label: 'Zeta', scores: { easy: rec(10, 1, 1) } },
  });
  const rows = bestScoreRows(text).map((r) => [r.piece, r.level, r.points, r.updatedAt]);
  assert.deepEqual(rows, [
    ['Untitled piece', 'normal', 120, 1], // higher grade wins over recency
    ['Alpha', 'normal', 120, 30], // grades within 0.001: the newer first
    ['Alpha', 'easy', 120, 10],
    ['Gamma', 'hard', 50, 77], // the bucket's time when the record has none
    ['Alpha', 'hard', 35, 5], // not completed but with points
  ]);
  assert.ok(
    bestScoreRows(text, 9).some((r) => r.piece === 'Delta' && r.points === 0),
    'a completed run with 0 points is listed',
  );
  assert.ok(
    !bestScoreRows(text, 9).some((r) => r.piece === 'Delta' && r.level === 'easy'),
    'unfinished with nothing is not',
  );
  for (const bad of [null, '', '{', '[]', '{"pieces":3}']) assert.deepEqual(bestScoreRows(bad), [], String(bad));
});

test('best scores markup: escaped names, difficulty pills, and the empty row', () => {
  assert.equal(bestScoresMarkup([]), '<tr class="is-empty"><td colspan="4">No score yet.</td></tr>');
  const html = bestScoresMarkup([
    { piece: '<b>"Tom" & Jerry\'s</b>', level: 'hard', points: 7, grade: 1, updatedAt: 0 },
  ]);
  assert.match(html, /&lt;b&gt;&quot;Tom&quot; &amp; Jerry&#39;s&lt;\/b&gt;/);
  assert.match(html, /class="helpDifficultyPill is-hard">Hard</);
  assert.ok(!html.includes('<b>'));
});

test('guides: four in order, stepping wraps both ways, resource paths', () => {
  assert.deepEqual(
    HELP_TIPS.map((g) => g.id),
    ['help-import-midi', 'help-loop', 'help-generator', 'help-midi-device'],
  );
  let i = 2;
  for (let n = 0; n < 4; n += 1) i = stepGuide(i, 1);
  assert.equal(i, 2, 'four times next comes back to the same guide');
  assert.equal(stepGuide(0, -1), 3);
  for (const [name, want] of [
    ['help_tips_assets/how-import-midi.gif', 'assets/help_tips_assets/how-import-midi.gif'],
    ['/help_tips_assets/x.png', 'assets/help_tips_assets/x.png'],
    ['assets/help_tips_assets/y.gif', 'assets/help_tips_assets/y.gif'],
  ]) {
    assert.equal(helpResourcePath(name), want, name);
  }
});

const MARKUP = `<div id="viewerHome"></div><div id="canvasWrap" style="display:none"></div><div id="viewerScales" style="display:none"></div>
<div id="viewerHelpTips" style="display:none"><button id="helpTipsBackHome"></button><div id="helpTipsGrid"></div>
<table><tbody id="helpBestScoresBody"></tbody></table></div>
<div id="helpMediaOverlay" aria-hidden="true"><div id="helpMediaDialog"><h3 id="helpMediaTitle">Guide</h3><p id="helpMediaDesc"></p>
<div id="helpMediaMeta"></div><button id="helpMediaClose"></button><button id="helpMediaPrev"></button><img id="helpMediaImg">
<button id="helpMediaNext"></button></div></div>`;

function helpPage(t) {
  const page = createPageWindow({ body: MARKUP });
  t.after(() => page.close());
  const { win } = page;
  const $ = (id) => win.document.getElementById(id);
  const homeCalls = [];
  wrapPoint(win, 'showViewerHome', () => {
    homeCalls.push(win.__viewerMode);
    win.__viewerMode = 'home';
    $('viewerHome').style.display = '';
  });
  wrapPoint(win, 'showViewerScales', () => {
    win.__viewerMode = 'scales';
  });
  installHelp(win);
  page.domContentLoaded();
  return { ...page, $, homeCalls };
}

test('the view: shown with the scores read now, left when Home shows; closeAboutModal closes the overlay first', (t) => {
  const { win, $, local, homeCalls } = helpPage(t);
  local.setItem(BEST_SCORES_KEY, store({ p: { label: 'Blue Bossa', scores: { normal: rec(90, 7, 1) } } }));
  win.openAboutModal();
  assert.equal(win.__viewerMode, 'help');
  assert.equal($('viewerHelpTips').style.display, '');
  assert.equal($('viewerHome').style.display, 'none');
  assert.match($('helpBestScoresBody').textContent, /Blue Bossa.*Normal.*90/);
  assert.equal(win.document.querySelectorAll('.helpTipCard').length, 4);

  win.document.querySelectorAll('.helpTipCard')[1].click();
  assert.equal($('helpMediaOverlay').classList.contains('isOpen'), true);
  assert.equal($('helpMediaTitle').textContent, 'Set a loop');
  assert.deepEqual(
    [...$('helpMediaMeta').children].map((p) => p.textContent),
    ['Loop', 'Practice', 'Timing'],
  );
  $('helpMediaPrev').click();
  $('helpMediaPrev').click();
  assert.equal($('helpMediaTitle').textContent, 'MIDI device scoring', 'previous from the first wraps to the last');

  win.closeAboutModal();
  assert.equal($('helpMediaOverlay').classList.contains('isOpen'), false, 'the first close shuts the overlay');
  assert.equal($('helpMediaImg').getAttribute('src'), null, 'the animation is released');
  assert.equal(win.__viewerMode, 'help', 'and stays in the view');
  win.closeAboutModal();
  assert.deepEqual(homeCalls, ['help'], 'the second goes Home');
  assert.equal($('viewerHelpTips').style.display, 'none');
});

test('Escape closes only the overlay; arrows step it; the chart view shown from elsewhere hides the view', async (t) => {
  const { win, $, clock } = helpPage(t);
  win.showViewerHelpTips();
  const later = [];
  win.document.addEventListener('keydown', (ev) => later.push(ev.key));
  const key = (k) => win.document.dispatchEvent(new win.KeyboardEvent('keydown', { key: k, bubbles: true }));
  win.document
    .querySelectorAll('.helpTipCard')[3]
    .dispatchEvent(new win.KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
  key('ArrowRight');
  assert.equal($('helpMediaTitle').textContent, 'Import MIDI');
  key('Escape');
  assert.equal($('helpMediaOverlay').classList.contains('isOpen'), false);
  assert.ok(!later.includes('Escape'), 'the Escape that closed the overlay goes no further');
  assert.equal($('viewerHelpTips').style.display, '');
  $('canvasWrap').style.display = '';
  await clock.advance(0);
  assert.equal($('viewerHelpTips').style.display, 'none');
});
