// The piece grade: every tick counts the score card's latest judgement into the piece points, and once a run
// at the speed of its difficulty reaches the last notes, its grade is kept as the best of that difficulty.
import { comboTier, gradeOf, hudNumber, judgementPoints, perfectPieceMaxOf } from './grade_math.js';
import {
  BEST_STORE_KEY,
  LEVEL_SPEEDS,
  applyRunResult,
  hasBest,
  newBucket,
  parseStore,
  rebuildBucket,
  serializeStore,
} from './best_store.js';
import { findOlderBucketKey } from './best_lookup.js';
import { pieceKey, pieceSignature, scopeKey } from './piece_identity.js';
import { lastIndexAtOrBefore } from './scorer_math.js';

export const TICK_MS = 120;
const FINAL_LEAD_SEC = 0.08;

export function newRun() {
  return {
    points: 0,
    lastSeq: 0,
    lastScore: 0,
    lastKey: '',
    lastProgress: -1,
    combo: 0,
    mult: 1,
    glow: 0,
    burstUntil: 0,
  };
}

export function createGrade(storage) {
  let raw;
  try {
    raw = storage?.getItem(BEST_STORE_KEY);
  } catch {
    /* storage refused (private mode): no best scores */
    raw = null;
  }
  return {
    key: '',
    scope: '',
    signature: '',
    n: 0,
    max: 0,
    run: newRun(),
    eligible: true,
    reason: '',
    told: false,
    store: parseStore(raw),
  };
}

export function clearContext(g) {
  Object.assign(g, {
    key: '',
    scope: '',
    signature: '',
    n: 0,
    max: 0,
    run: newRun(),
    eligible: true,
    reason: '',
    told: false,
  });
}

export function syncContext(g, facts) {
  const key = pieceKey(facts);
  if (key !== g.key) {
    Object.assign(g, {
      key,
      scope: key,
      signature: '',
      n: 0,
      max: 0,
      run: newRun(),
      eligible: true,
      reason: '',
      told: false,
    });
    return;
  }
  const signature = pieceSignature(facts);
  const n = facts.notes.length;
  if (signature !== g.signature) {
    Object.assign(g, { signature, run: newRun(), eligible: true, reason: '', told: false });
  }
  Object.assign(g, { n, max: perfectPieceMaxOf(n) });
}

/** Counts the card's judgement. hud: {score, result, combo, seq, note}; progress: the playhead's sequence index. */
export function consumeHud(g, hud, progress, nowMs) {
  if (!g.signature || !(g.max > 0)) return;
  const r = g.run;
  const wentBack = progress >= 0 && r.lastProgress >= 4 && progress + 2 < r.lastProgress;
  const cardRestarted = hud.score < Math.max(0, r.lastScore - 8) || hud.seq < r.lastSeq;
  const key = [hud.seq, hud.result, hud.note, hud.score].join('|');
  if (cardRestarted || wentBack) g.run = newRun();
  // The playhead went back with no new judgement: the card's last one belongs to the run before.
  if (wentBack && !cardRestarted) g.run.lastKey = key;
  const run = g.run;
  run.lastProgress = progress;
  const tier = comboTier(hud.combo);
  if (tier.mult > run.mult + 0.0001 || tier.glow > run.glow) run.burstUntil = nowMs + 820;
  Object.assign(run, { combo: hud.combo, mult: tier.mult, glow: tier.glow });
  if (hud.seq > 0 && key !== run.lastKey) {
    run.points = Math.min(g.max, Math.max(0, run.points + judgementPoints(hud.result, hud.combo)));
    run.lastKey = key;
  }
  run.lastSeq = hud.seq;
  run.lastScore = hud.score;
}

export function isFinal(g, onsets, playhead, progress) {
  if (!(g.n > 0) || !onsets.length) return false;
  let lastOnset = Infinity;
  for (let i = onsets.length - 1; i >= 0; i -= 1) {
    if (Number.isFinite(onsets[i])) {
      lastOnset = onsets[i];
      break;
    }
  }
  return playhead >= lastOnset - FINAL_LEAD_SEC || progress >= Math.max(0, g.n - 2);
}

/** The piece's bucket, moved from an older key when there is one; made when `create`, else null when absent. */
export function bucketFor(g, facts, create = true) {
  const key = g.key || g.scope;
  if (!key) return null;
  const store = g.store;
  const valid = (k) => store.pieces[k] && typeof store.pieces[k].scores === 'object';
  if (!valid(key) || !hasBest(store.pieces[key])) {
    const older = findOlderBucketKey(store, {
      ...facts,
      key,
      scopeKey: scopeKey(facts),
      noteCount: g.n,
      label: (facts.label || facts.name).toLowerCase(),
    });
    if (older && (hasBest(store.pieces[older]) || !valid(key))) {
      store.pieces[key] = rebuildBucket(store.pieces[older]);
      delete store.pieces[older];
    }
  }
  if (!valid(key) && g.signature && store.pieces[g.signature]) {
    store.pieces[key] = rebuildBucket(store.pieces[g.signature]);
    delete store.pieces[g.signature];
  }
  if (valid(key)) return store.pieces[key];
  if (!create) return null;
  store.pieces[key] = newBucket(bucketFacts(g, facts));
  return store.pieces[key];
}

function bucketFacts(g, f) {
  return {
    label: f.label,
    source: f.source,
    trackKey: f.trackKey,
    importId: f.source === 'import' || f.source === 'ai' ? f.importId : '',
    pieceDigest: f.digest,
    noteCount: g.n,
  };
}

/** Stores the run's result when it is final and eligible at the speed of `level`; true when the store changed. */
export function maybePersistBest(g, facts, { level, speed, final, nowMs }) {
  if (!g.key || !g.signature || !(g.max > 0) || !(g.n > 0) || !final) return false;
  if (!g.eligible || String(speed ?? '1').trim() !== LEVEL_SPEEDS[level]) return false;
  const bucket = bucketFor(g, facts);
  if (!bucket) return false;
  Object.assign(bucket, bucketFacts(g, facts));
  const changed = applyRunResult(bucket, level, gradeOf(g.run.points, g.max), Math.round(g.run.points), nowMs);
  return changed;
}

export const storeText = (g) => serializeStore(g.store);

export function progressIndex(onsets, playhead) {
  return lastIndexAtOrBefore(onsets, playhead);
}

export { hudNumber };
