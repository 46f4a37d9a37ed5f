// The five best scores of all pieces, read from the piece grade's store, for the Help view's table.
export const BEST_SCORES_KEY = 'tv_piece_grade_best_scores_v2';
const LEVELS = ['easy', 'normal', 'hard'];
const LEVEL_TEXT = { easy: 'Easy', normal: 'Normal', hard: 'Hard' };
const isObject = (v) => Boolean(v) && typeof v === 'object' && !Array.isArray(v);

function nonNegative(v) {
  const n = Number(v);
  return Number.isFinite(n) && n > 0 ? n : 0;
}

function rowsOfBucket(bucket) {
  const rows = [];
  for (const level of LEVELS) {
    const rec = isObject(bucket.scores) ? bucket.scores[level] : null;
    if (!isObject(rec)) continue;
    const points = nonNegative(rec.bestPoints);
    const grade = nonNegative(rec.bestGrade);
    if (!rec.completed && points === 0 && grade === 0) continue;
    rows.push({
      piece: String(bucket.label ?? '').trim() || 'Untitled piece',
      level,
      points: Math.round(points),
      grade,
      updatedAt: Number(rec.updatedAt) || Number(bucket.updatedAt) || 0,
    });
  }
  return rows;
}

/** More points first; then the higher grade when they differ by more than 0.001; then the newer; then by name. */
export function compareScores(a, b) {
  if (a.points !== b.points) return b.points - a.points;
  if (Math.abs(a.grade - b.grade) > 0.001) return b.grade - a.grade;
  if (a.updatedAt !== b.updatedAt) return b.updatedAt - a.updatedAt;
  return a.piece.localeCompare(b.piece);
}

/** The first five rows of the stored text (missing or unreadable text gives none). */
export function bestScoreRows(text, limit = 5) {
  let store;
  try {
    store = JSON.parse(text ?? 'null');
  } catch {
    return []; // unreadable store: the table says there is no score yet
  }
  const pieces = isObject(store) && isObject(store.pieces) ? store.pieces : {};
  return Object.values(pieces).filter(isObject).flatMap(rowsOfBucket).sort(compareScores).slice(0, limit);
}

const escapeHtml = (s) =>
  String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);

/** The table body's markup for the rows; a single spanning row when there is none. */
export function bestScoresMarkup(rows) {
  if (!rows.length) return '<tr class="is-empty"><td colspan="4">No score yet.</td></tr>';
  return rows
    .map(
      (r, i) =>
        `<tr><td class="helpScoreRank">${i + 1}</td>` +
        `<td class="helpScorePiece" title="${escapeHtml(r.piece)}">${escapeHtml(r.piece)}</td>` +
        `<td><span class="helpDifficultyPill is-${r.level}">${LEVEL_TEXT[r.level]}</span></td>` +
        `<td class="helpScoreValue">${r.points}</td></tr>`,
    )
    .join('');
}
