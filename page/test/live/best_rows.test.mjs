import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bestRows, multiplierPop, starFills } from '../../src/live/best_rows.js';

const rec = (bestGrade, bestPoints, completed) => ({ bestGrade, bestPoints, completed, updatedAt: 0 });
const bucket = (easy, normal, hard) => ({ scores: { easy, normal, hard } });

test('each difficulty row shows its grade, points, stars and tier message', () => {
  const rows = bestRows(bucket(rec(10, 144, true), rec(0, 0, true), rec(0.03, 0, false)), 'normal');
  const view = rows.map((r) => [r.label, r.current, r.gradeText, r.pointsText, r.message, r.theme.a]);
  assert.deepEqual(view, [
    ['Easy', false, '10.0 / 10', '144 pts', 'God!', '#ff7ea0'],
    ['Normal', true, '—', 'Completed', 'Keep going!', '#c2cee0'],
    ['Hard', false, '—', 'Not completed', '', '#58baff'],
  ]);
  const missing = bestRows(null, 'hard').map((r) => [r.gradeText, r.pointsText, r.message, r.current]);
  assert.deepEqual(missing, [
    ['—', 'Not completed', '', false],
    ['—', 'Not completed', '', false],
    ['—', 'Not completed', '', true],
  ]);
});

test('stars fill by five times the grade out of ten, and only for completed records', () => {
  const cases = [
    ['grade 7.3', 7.3, true, ['100.0%', '100.0%', '100.0%', '65.0%', '0.0%']],
    ['full', 10, true, ['100.0%', '100.0%', '100.0%', '100.0%', '100.0%']],
    ['not completed', 9, false, ['0.0%', '0.0%', '0.0%', '0.0%', '0.0%']],
  ];
  for (const [name, grade, completed, want] of cases) {
    const stars = starFills(grade, completed);
    assert.deepEqual(
      stars.map((s) => s.fill),
      want,
      name,
    );
    assert.deepEqual(
      stars.map((s) => s.filled),
      want.map((f) => f !== '0.0%'),
      name,
    );
  }
});

test('the multiplier pop reads its multiplier and takes its row of colours, placed within 8..92 %', () => {
  const cases = [
    [1.1, 1, 0, 'x1.10', '8.00%', '126,190,255', '1', '1'],
    [1.25, 2, 50, 'x1.25', '50.00%', '132,202,255', '1.02', '2'],
    [1.5, 3, 97.5, 'x1.50', '92.00%', '138,214,255', '1.05', '3'],
    [1.75, 4, 40, 'x1.75', '40.00%', '144,226,255', '1.08', '4'],
    [2, 5, 40, 'x2.00', '40.00%', '152,238,255', '1.12', '5'],
  ];
  for (const [mult, glow, pct, text, left, rgb, scale, tier] of cases) {
    const pop = multiplierPop(mult, glow, pct);
    assert.deepEqual(
      [pop.text, pop.left, pop.props['--tvPopRgb'], pop.props['--tvPopScale'], pop.props['--tvPopTier']],
      [text, left, rgb, scale, tier],
      text,
    );
  }
});
