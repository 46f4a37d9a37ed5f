// Finding the stored bucket of an older key of the piece on screen. Only a bucket that names the same piece
// (its import identity or its notes digest) may be moved; weaker facts only rank such buckets.
import { activityScore, hasBest } from './best_store.js';

const SEP = '§';

/** The import id and track value inside an import scope key ("scope§import§<id>§track:<v>"), or null. */
export function parseImportScopeKey(key) {
  const parts = String(key).split(SEP);
  if (parts.length !== 4 || parts[0] !== 'scope' || parts[1] !== 'import' || !parts[3].startsWith('track:')) {
    return null;
  }
  return { id: parts[2], track: parts[3].slice('track:'.length) };
}

function sameIdentity(key, bucket, facts) {
  if (facts.importId && (bucket.importId === facts.importId || parseImportScopeKey(key)?.id === facts.importId)) {
    return true;
  }
  return Boolean(facts.digest) && bucket.pieceDigest === facts.digest;
}

const lower = (s) => String(s ?? '').toLowerCase();

const WEIGHTS = {
  import: [
    [8e9, (k, b, f) => Boolean(f.importId) && b.importId === f.importId],
    [7e9, (k, b, f) => Boolean(f.importId) && b.importId !== f.importId && parseImportScopeKey(k)?.id === f.importId],
    [1.2e9, (k, b, f) => b.trackKey === f.trackKey],
    [1.1e9, (k, b, f) => parseImportScopeKey(k)?.track === f.trackValue],
    [8e8, (k, b, f) => Boolean(f.digest) && b.pieceDigest === f.digest],
    [1e7, (k, b, f) => f.noteCount > 0 && b.noteCount === f.noteCount],
    [5e6, (k, b, f) => lower(b.label) === lower(f.label)],
  ],
  scale: [
    [8e9, (k, b, f) => Boolean(f.scalePath) && lower(k).includes(lower(f.scalePath))],
    [1.5e9, (k, b, f) => lower(b.label) === lower(f.label)],
    [1.2e9, (k, b, f) => Boolean(f.digest) && b.pieceDigest === f.digest],
    [2e8, (k, b, f) => b.trackKey === f.trackKey],
    [1e7, (k, b, f) => f.noteCount > 0 && b.noteCount === f.noteCount],
  ],
  other: [
    [5e6, (k, b, f) => lower(b.label) === lower(f.label)],
    [5e7, (k, b, f) => Boolean(f.digest) && b.pieceDigest === f.digest],
    [1e7, (k, b, f) => b.trackKey === f.trackKey],
  ],
};

function weightsFor(source) {
  if (source === 'import' || source === 'ai') return WEIGHTS.import;
  return source === 'scale' ? WEIGHTS.scale : WEIGHTS.other;
}

/**
 * The key of the older bucket of this piece, or null. facts: key, scopeKey, source, importId, digest, trackKey,
 * trackValue, noteCount, label (display label, else piece name), scalePath.
 */
export function findOlderBucketKey(store, facts) {
  if (facts.scopeKey && facts.scopeKey !== facts.key && store.pieces[facts.scopeKey]) return facts.scopeKey;
  let bestKey = null;
  let bestScore = -Infinity;
  for (const [key, bucket] of Object.entries(store.pieces)) {
    if (key === facts.key || !sameIdentity(key, bucket, facts)) continue;
    const score = weightsFor(facts.source).reduce(
      (sum, [w, match]) => sum + (match(key, bucket, facts) ? w : 0),
      activityScore(bucket) - (hasBest(bucket) ? 0 : 1e12),
    );
    if (score > bestScore) {
      bestScore = score;
      bestKey = key;
    }
  }
  return bestKey;
}
