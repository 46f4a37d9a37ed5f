// The best-scores dropdown under the grade bar: the piece's three best scores with the current difficulty
// marked, opened from the bar, closed by Escape or a click elsewhere, and the link that resets them.
import { byId, setAttr } from '../core/dom.js';
import { LEVELS, LEVEL_LABELS } from './best_store.js';
import { bestRows, bestTheme } from './best_rows.js';
import { bucketFor } from './piece_grade.js';

const STAR = '<span class="tvBestStar"></span>';

export const DROPDOWN_MARKUP = `<div id="tvPieceGradeDropdown" title="Best scores" hidden>
  <div class="tvPieceGradeDropHead"><span>Best scores</span><span id="tvPieceGradeCurrentDiff">Normal</span></div>
  ${LEVELS.map(
    (l) => `<div class="tvPieceGradeBestRow" data-diff="${l}"><span class="tvBestLabel">${LEVEL_LABELS[l]}</span>
    <span class="tvBestStars">${STAR.repeat(5)}</span><span class="tvBestMsg"></span><span class="tvBestGrade">—</span>
    <span class="tvBestPoints">Not completed</span></div>`,
  ).join('')}
  <a href="#" id="tvPieceGradeResetLink">reset score</a></div>`;

export const dropdownOpen = (win) => byId(win, 'tvPieceGradeDropdown')?.hidden === false;

function storeKeys(g) {
  return Object.keys(g.store.pieces).join('\n');
}

function drawRow(el, row) {
  el.classList.toggle('is-current', row.current);
  el.style.setProperty('--tvBestRgb', row.theme.rgb);
  el.style.setProperty('--tvBestA', row.theme.a);
  el.style.setProperty('--tvBestB', row.theme.b);
  el.querySelector('.tvBestGrade').textContent = row.gradeText;
  el.querySelector('.tvBestPoints').textContent = row.pointsText;
  el.querySelector('.tvBestMsg').textContent = row.message;
  el.querySelectorAll('.tvBestStar').forEach((star, i) => {
    star.style.setProperty('--tvStarFill', row.stars[i].fill);
    star.classList.toggle('is-filled', row.stars[i].filled);
  });
}

/**
 * Redraws the rows from the current piece's bucket (never made here). `ctx`: {facts, level, writeStore}.
 * A bucket moved from an older key on the way is written at once.
 */
export function renderBestScoresUi(win, g, ctx) {
  const drop = byId(win, 'tvPieceGradeDropdown');
  if (!drop) return;
  const before = storeKeys(g);
  const bucket = g.key || g.scope ? bucketFor(g, ctx.facts, false) : null;
  if (storeKeys(g) !== before) ctx.writeStore();
  const rows = bestRows(bucket, ctx.level);
  const chip = byId(win, 'tvPieceGradeCurrentDiff');
  if (chip) {
    chip.textContent = LEVEL_LABELS[ctx.level];
    chip.style.color = bestTheme(bucket?.scores?.[ctx.level]?.bestGrade ?? 0).a;
  }
  for (const row of rows) {
    const el = drop.querySelector(`.tvPieceGradeBestRow[data-diff="${row.level}"]`);
    if (el) drawRow(el, row);
  }
}

export function setDropdownOpen(win, open) {
  const drop = byId(win, 'tvPieceGradeDropdown');
  if (!drop) return;
  if (drop.hidden !== !open) drop.hidden = !open;
  setAttr(byId(win, 'tvPieceGradeBar'), 'aria-expanded', open ? 'true' : 'false');
}

/** Deletes the current piece's bucket; true when there was one. */
export function resetPieceBest(g) {
  const key = g.key || g.scope;
  if (!key || !g.store.pieces[key]) return false;
  delete g.store.pieces[key];
  return true;
}

/** `hooks`: {redraw(), writeStore(), status(text)}; bound once per bar. */
export function bindDropdown(win, g, hooks) {
  const bar = byId(win, 'tvPieceGradeBar');
  const wrap = byId(win, 'tvPieceGradeWrap');
  if (!bar || !wrap || bar.dataset.tvDropBound) return;
  bar.dataset.tvDropBound = '1';
  const toggle = () => {
    setDropdownOpen(win, !dropdownOpen(win));
    hooks.redraw();
  };
  bar.addEventListener('click', (e) => {
    e.stopPropagation();
    toggle();
  });
  bar.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' && e.key !== ' ') return;
    e.preventDefault();
    toggle();
  });
  win.document.addEventListener('keydown', (e) => e.key === 'Escape' && setDropdownOpen(win, false));
  win.document.addEventListener('click', (e) => !wrap.contains(e.target) && setDropdownOpen(win, false));
  byId(win, 'tvPieceGradeResetLink')?.addEventListener('click', (e) => {
    e.preventDefault();
    e.stopPropagation();
    if (!resetPieceBest(g)) return;
    hooks.writeStore();
    hooks.redraw();
    setDropdownOpen(win, false);
    hooks.status('Best score reset for this piece');
  });
}
