// The best scores per piece and difficulty kept in local storage: reading any stored text safely, writing the
// members in their fixed order, keeping the better record, and finding an older bucket of the same piece.
import { clamp, roundHalfUp } from '../sound/note_names.js';

export const BEST_STORE_KEY = 'tv_piece_grade_best_scores_v2';
export const LEVELS = Object.freeze(['easy', 'normal', 'hard']);
export const LEVEL_SPEEDS = Object.freeze({ easy: '0.25', normal: '0.75', hard: '1' });
export const LEVEL_LABELS = Object.freeze({ easy: 'Easy', normal: 'Normal', hard: 'Hard' });
const GRADE_EPSILON = 0.001;

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const text = (v) => (typeof v === 'string' ? v : v === undefined || v === null ? '' : String(v));
const nonNegative = (v) => (Number.isFinite(Number(v)) ? Math.max(0, Number(v)) : 0);
const trueLike = (v) => v === true || v === 1 || v === 'true' || v === '1';

export function emptyRecord(level) {
  return { level, bestGrade: 0, bestPoints: 0, completed: false, updatedAt: 0 };
}

export function rebuildRecord(raw, level) {
  const r = isObject(raw) ? raw : {};
  const grade = Number(r.bestGrade);
  return {
    level,
    bestGrade: Number.isFinite(grade) ? clamp(grade, 0, 10) : 0,
    bestPoints: Math.max(0, roundHalfUp(nonNegative(r.bestPoints))),
    completed: trueLike(r.completed),
    updatedAt: nonNegative(r.updatedAt),
  };
}

export function rebuildBucket(raw) {
  const b = isObject(raw) ? raw : {};
  const from = isObject(b.scores) ? b.scores : b;
  const scores = {};
  for (const level of LEVELS) scores[level] = rebuildRecord(from[level], level);
  return {
    label: text(b.label),
    source: text(b.source),
    trackKey: text(b.trackKey),
    importId: text(b.importId),
    pieceDigest: text(b.pieceDigest),
    noteCount: nonNegative(b.noteCount),
    updatedAt: nonNegative(b.updatedAt),
    scores,
  };
}

export function newBucket(facts) {
  return rebuildBucket({ ...facts, updatedAt: 0, scores: {} });
}

/** Any text gives a store; what cannot be read gives an empty one. */
export function parseStore(raw) {
  let value;
  try {
    value = JSON.parse(raw);
  } catch {
    /* an unreadable stored text counts as no best scores */
    value = null;
  }
  const store = { version: 2, pieces: {} };
  if (!isObject(value) || !isObject(value.pieces)) return store;
  for (const [key, bucket] of Object.entries(value.pieces)) {
    if (key.trim()) store.pieces[key] = rebuildBucket(bucket);
  }
  return store;
}

export function serializeStore(store) {
  const pieces = {};
  for (const [key, bucket] of Object.entries(store.pieces)) pieces[key] = rebuildBucket(bucket);
  return JSON.stringify({ version: 2, pieces });
}

export function hasBest(bucket) {
  return LEVELS.some((l) => {
    const r = bucket.scores[l];
    return r.completed || r.bestGrade > 0.04 || r.bestPoints > 0;
  });
}

export function activityScore(bucket) {
  let sum = bucket.updatedAt / 1e9;
  for (const l of LEVELS) {
    const r = bucket.scores[l];
    sum += r.bestPoints + 1000 * r.bestGrade + (r.completed ? 5000 : 0) + r.updatedAt / 1e12;
  }
  return sum;
}

/** A run stores only at the speed of its difficulty. */
export function speedMatchesLevel(speed, level) {
  return LEVEL_SPEEDS[level] !== undefined && String(speed ?? '').trim() === LEVEL_SPEEDS[level];
}

/** Marks the level completed and keeps the better of the stored and the new result; true when it changed. */
export function applyRunResult(bucket, level, grade, points, now) {
  const rec = bucket.scores[level];
  let changed = false;
  if (!rec.completed) {
    rec.completed = true;
    changed = true;
  }
  const better =
    grade > rec.bestGrade + GRADE_EPSILON ||
    (Math.abs(grade - rec.bestGrade) <= GRADE_EPSILON && points > rec.bestPoints);
  if (better) {
    Object.assign(rec, { bestGrade: grade, bestPoints: points, updatedAt: now });
    changed = true;
  }
  if (changed) bucket.updatedAt = now;
  return changed;
}
