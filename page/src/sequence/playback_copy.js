// The timed copy of a shown list that playback and later rebuilds of a track use; the first case that yields
// a result wins, from the list's own records down to the default timing.
import { copyVib } from './model.js';

const isRecord = (v) => Boolean(v) && typeof v === 'object';
const finiteNum = (v, fallback) => (Number.isFinite(Number(v)) && v !== null ? Number(v) : fallback);
const RECOVERY_MIN_SHARE = 0.8;

function fromRecords(items) {
  const out = [];
  for (const r of items) {
    const note = isRecord(r) ? String(r.note ?? '').trim() : '';
    if (!note) continue;
    out.push({
      note,
      startTicks: finiteNum(r.startTicks, 0),
      durTicks: Math.max(1, Math.round(finiteNum(r.durTicks, 1))),
      vib: copyVib(r.vib),
    });
  }
  return out.length ? out : null;
}

function keysOf(items) {
  return items.map((it) => String(isRecord(it) ? (it.note ?? '') : (it ?? '')).trim()).filter(Boolean);
}

const fromBase = (keys, base, idxs) =>
  keys.map((note, k) => ({
    note,
    startTicks: finiteNum(base[idxs[k]].t, 0),
    durTicks: Math.max(1, Math.round(finiteNum(base[idxs[k]].dur, 1))),
  }));

/** Resolves the deletion marker into base indexes; returns the copy when the rest matches the keys one for one. */
function recoverAfterDeletions(keys, base, deleted, lastEdit) {
  const out = { items: null, lastEdit };
  if (!(base.length >= keys.length && keys.length > 0 && keys.length / base.length >= RECOVERY_MIN_SHARE)) return out;
  if (deleted.size < base.length - keys.length && lastEdit) {
    const alive = base.map((_, i) => i).filter((i) => !deleted.has(i));
    const positions =
      lastEdit.op === 'delete'
        ? [lastEdit.idx]
        : lastEdit.op === 'delete-multi'
          ? [...(lastEdit.idxs ?? [])].sort((a, b) => b - a)
          : [];
    for (const p of positions) {
      if (!alive.length) break;
      const at = Math.min(Math.max(0, Number(p) || 0), alive.length - 1);
      deleted.add(alive[at]);
      alive.splice(at, 1);
    }
  }
  const remaining = base.map((_, i) => i).filter((i) => !deleted.has(i));
  if (remaining.length !== keys.length) return out;
  return { items: fromBase(keys, base, remaining), lastEdit: null };
}

function fromOnsetTable(keys, table, ppq) {
  const step = Math.max(1, Math.round(ppq * 0.53));
  const starts = keys.map((_, i) => (table[i] !== null && Number.isFinite(table[i]) ? table[i] : i * step));
  return keys.map((note, i) => {
    const next = table.slice(i + 1).find((t) => t !== null && Number.isFinite(t) && t > starts[i]);
    return {
      note,
      startTicks: starts[i],
      durTicks: next !== undefined ? next - starts[i] : Math.max(1, Math.round(ppq * 0.45)),
    };
  });
}

/**
 * @param {object} c  { song, trackIdx, detailed (the validated timing), startTicksDense, deletedByTrack (Map of Sets),
 *   lastEdit, defaultTiming(keys) }
 * @returns {{items: object[], lastEdit: object|null}}
 */
export function buildTimedDetailedForPlayback(items, c) {
  const list = Array.isArray(items) ? items : [];
  const ppq = Number(c.song?.ppq) > 0 ? Number(c.song.ppq) : 480;
  if (isRecord(list[0])) {
    const recs = fromRecords(list);
    if (recs) return { items: recs, lastEdit: c.lastEdit };
  }
  const keys = keysOf(list);
  if (!keys.length) return { items: [], lastEdit: c.lastEdit };
  const detailed = c.detailed;
  if (Array.isArray(detailed) && detailed.length === keys.length && isRecord(detailed[0])) {
    return {
      items: detailed.map((d, i) => ({
        ...d,
        note: keys[i],
        startTicks: finiteNum(d.startTicks, 0),
        durTicks: Math.max(1, finiteNum(d.durTicks, 1)),
      })),
      lastEdit: c.lastEdit,
    };
  }
  const base = c.song?.tracks?.[c.trackIdx]?.notes;
  if (Array.isArray(base) && base.length) {
    if (!c.deletedByTrack.has(c.trackIdx)) c.deletedByTrack.set(c.trackIdx, new Set());
    const rec = recoverAfterDeletions(keys, base, c.deletedByTrack.get(c.trackIdx), c.lastEdit);
    if (rec.items) return rec;
    if (base.length === keys.length) {
      return {
        items: fromBase(
          keys,
          base,
          keys.map((_, i) => i),
        ),
        lastEdit: c.lastEdit,
      };
    }
  }
  if (Array.isArray(c.startTicksDense) && c.startTicksDense.length === keys.length) {
    return { items: fromOnsetTable(keys, c.startTicksDense, ppq), lastEdit: c.lastEdit };
  }
  return { items: c.defaultTiming(keys) ?? [], lastEdit: c.lastEdit };
}
