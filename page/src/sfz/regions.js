// Playable regions from raw ones, and the lookup of the region that sounds a note: the first match in reading order.
import { clamp } from '../core/dom.js';
import { joinPath, normalizePath, resolvePath } from './paths.js';
import { readInt, readNumber } from './opcodes.js';

const key = (v) => clamp(v, 0, 127);

function range(ops, lowName, highName, start = [0, 127]) {
  let [lo, hi] = start;
  const l = readInt(ops[lowName]);
  const h = readInt(ops[highName]);
  if (l !== null) lo = key(l);
  if (h !== null) hi = key(h);
  return hi < lo ? [hi, lo] : [lo, hi];
}

/** One raw region (ops, dir, defaultPath) as a playable region, or null when it names no sample. */
export function buildRegion({ ops, dir, defaultPath }) {
  let sample = normalizePath(ops.sample);
  if (!sample) return null;
  const prefix = normalizePath(defaultPath);
  if (prefix) sample = joinPath(prefix, sample);
  const single = readInt(ops.key);
  const [lokey, hikey] = range(ops, 'lokey', 'hikey', single === null ? [0, 127] : [key(single), key(single)]);
  const [lovel, hivel] = range(ops, 'lovel', 'hivel');
  const centre = readInt(ops.pitch_keycenter) ?? single ?? lokey;
  return {
    lokey,
    hikey,
    lovel,
    hivel,
    sampleRel: resolvePath(dir, sample),
    keycenter: key(centre),
    tuneCents: clamp(readNumber(ops.tune) ?? 0, -1200, 1200),
    volDb: clamp(readNumber(ops.volume) ?? 0, -60, 12),
  };
}

export const buildPatch = (raw) => (raw ?? []).map(buildRegion).filter(Boolean);

/** The first region whose key and velocity ranges hold the note (both truncated), or undefined. */
export function pickRegion(patch, note, vel) {
  const n = Math.trunc(note);
  const v = Math.trunc(vel);
  return patch?.regions?.find((r) => n >= r.lokey && n <= r.hikey && v >= r.lovel && v <= r.hivel);
}
