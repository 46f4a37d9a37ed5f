// The merge of several profiles bound to one target style: counts add up, other numbers take the weighted mean,
// arrays come whole from one member, texts from the later member.

const SUMMED = new Set([
  'count',
  'counts',
  'files',
  'tracks',
  'used_lead_tracks',
  'midi_files',
  'analyzed_files',
  'detected_sections',
]);
const WEIGHT_FIELDS = ['used_lead_tracks', 'analyzed_files', 'midi_files', 'track_count', 'sample_count'];

const isNum = (v) => typeof v === 'number' && Number.isFinite(v);
const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const copy = (v) => (v === undefined ? undefined : structuredClone(v));

export function profileWeightForMerge(profile) {
  for (const field of WEIGHT_FIELDS) if (isNum(profile?.[field]) && profile[field] > 0) return profile[field];
  return 1;
}

export function mergeWeightedValue(a, b, wa, wb, path) {
  if (a === undefined || a === null) return copy(b);
  if (b === undefined || b === null) return copy(a);
  if (isNum(a) && isNum(b)) {
    const last = path.split('.').pop().toLowerCase();
    if (SUMMED.has(last)) return a + b;
    return wa + wb > 0 ? (a * wa + b * wb) / (wa + wb) : (a + b) / 2;
  }
  if (typeof a === 'boolean' && typeof b === 'boolean') return a || b;
  if (Array.isArray(a) && Array.isArray(b)) return copy(a.length > b.length ? a : b);
  if (isPlainObject(a) && isPlainObject(b)) {
    const out = {};
    for (const key of [...Object.keys(a), ...Object.keys(b).filter((k) => !(k in a))]) {
      out[key] = mergeWeightedValue(a[key], b[key], wa, wb, path ? `${path}.${key}` : key);
    }
    return out;
  }
  return copy(b);
}

/** Merges the members in order into one profile (the caller sets the merged profile's own fields). */
export function mergeMembers(members) {
  let result = structuredClone(members[0]);
  let total = profileWeightForMerge(members[0]);
  for (const member of members.slice(1)) {
    const w = profileWeightForMerge(member);
    result = mergeWeightedValue(result, member, total, w, '');
    total += w;
  }
  return { result, total };
}
