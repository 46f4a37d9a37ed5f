// Version 1 of the feedback store kept its sums under older aspect names; version 2 splits them into the finer
// aspects. The old keys stay in `sum` and are never read again.

const COPIES = [
  ['drums', ['drums_groove', 'drums_pattern', 'perc_layer']],
  ['bass', ['bass_pattern']],
  ['chords', ['chords_rhythm']],
  ['lead', ['solo_phrasing', 'solo_spaces']],
  ['realism', ['sound_realism']],
];

function migrateSum(bucket) {
  if (!bucket.sum || typeof bucket.sum !== 'object') bucket.sum = {};
  for (const [from, targets] of COPIES) {
    if (!(from in bucket.sum)) continue;
    for (const to of targets) if (!(to in bucket.sum)) bucket.sum[to] = bucket.sum[from];
  }
}

/** Migrates the global and every style bucket in place; `v` becomes 2 even when a step fails. */
export function migrateV1(store, ensureSeeds) {
  try {
    const buckets = [store.global, ...Object.values(store.styles).filter((b) => b && typeof b === 'object')];
    for (const bucket of buckets) {
      try {
        migrateSum(bucket);
        ensureSeeds(bucket);
      } catch {
        /* a bucket that cannot be changed keeps what it had */
      }
    }
  } finally {
    store.v = 2;
  }
}
