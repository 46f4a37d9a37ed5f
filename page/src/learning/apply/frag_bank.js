// The accompaniment fragment bank: bars of generated drums, bass and chord parts remembered per style in local
// storage, and a few bars of a new part replaced by remembered ones of the same style and role.
import { fnv1a } from '../../generator/primitives.js';
import { readJsonObject, readKey, writeKey } from '../storage.js';
import { clamp, isNum } from './notes.js';

export const FRAG_BANK_KEY = 'tv_midi_accomp_frag_bank_v1';
export const FRAG_BANK_VERSION = 'tv-midi-accomp-frag-bank-v1';
export const FRAG_MAX_NOTES = 80;
export const FRAG_PER_ROLE = 48;
export const FRAG_REMEMBER_MIN = 0.05;
export const FRAG_REUSE_MIN = 0.35;

const byStartPitch = (a, b) => a.t - b.t || a.note - b.note;
const unit = (hash) => (hash % 1000000) / 1000000;
const vel90 = (v) => clamp(isNum(v) ? Math.round(v) : 90, 1, 127);

export const fragStyleKey = (cfg) => (cfg?.family ? `${cfg.family}|${cfg.preset || '*'}` : '');

export function barSignature(role, notes, barTicks) {
  let total = 0;
  const pitches = new Set();
  const onsets = [];
  let inOrder = true;
  for (const n of notes) {
    total += n.dur;
    pitches.add(n.note);
    const onset = clamp(Math.round((16 * n.t) / barTicks), 0, 15);
    if (onsets.length > 0 && !(onset >= onsets[onsets.length - 1])) inOrder = false;
    onsets.push(onset);
  }
  // A bar's notes come in order of time, so their onsets mostly need no sort.
  if (!inOrder) onsets.sort((a, b) => a - b);
  return [
    role,
    Math.min(31, notes.length),
    Math.min(15, pitches.size),
    clamp(Math.round((8 * total) / barTicks), 0, 15),
    onsets.slice(0, 24).join(','),
  ].join('|');
}

function splitBars(notes, cfg, ppq) {
  const bar = 4 * ppq;
  const bars = Math.max(1, Math.trunc(Number(cfg?.lengthBars)) || 1);
  const groups = Array.from({ length: bars }, () => []);
  for (const n of notes) groups[Math.min(bars - 1, Math.floor(n.t / bar))].push(n);
  return { bar, groups };
}

// The bank as last read or written, with its stored text: a read whose stored text is the same skips the parse.
// Saves within one generation are written once, when the generation's synchronous run has ended; until then reads
// see the bank about to be written.
let known = { raw: null, bank: null, pending: false };

export function readBank(win) {
  if (known.pending) return known.bank;
  const raw = readKey(win, FRAG_BANK_KEY);
  if (raw !== null && raw === known.raw) return known.bank;
  const bank = readJsonObject(win, FRAG_BANK_KEY);
  if (!bank || bank.version !== FRAG_BANK_VERSION || !bank.by_style || typeof bank.by_style !== 'object') {
    return { version: FRAG_BANK_VERSION, by_style: {}, updated_at_utc: '' };
  }
  known = { raw, bank, pending: false };
  return bank;
}

function saveBank(win, bank, now) {
  bank.updated_at_utc = String(now);
  if (known.pending && known.bank === bank) return;
  known = { raw: null, bank, pending: true };
  queueMicrotask(() => {
    const raw = JSON.stringify(bank);
    known = writeKey(win, FRAG_BANK_KEY, raw)
      ? { raw, bank, pending: false }
      : { raw: null, bank: null, pending: false };
  });
}

function roleList(bank, key, role) {
  const style = bank.by_style[key] && typeof bank.by_style[key] === 'object' ? bank.by_style[key] : { roles: {} };
  if (!style.roles || typeof style.roles !== 'object') style.roles = {};
  if (!Array.isArray(style.roles[role])) style.roles[role] = [];
  bank.by_style[key] = style;
  return style.roles[role];
}

/** Remembers the bars of a generated part (ctx: { influence, profile, now }). */
export function storeFromGenerated(win, role, cfg, notes, ppq, ctx) {
  try {
    const key = fragStyleKey(cfg);
    if (!(ctx.influence > FRAG_REMEMBER_MIN) || !ctx.profile || !key || !role || !Array.isArray(notes)) return;
    const now = String(ctx.now);
    const { bar, groups } = splitBars(notes, cfg, ppq);
    const candidates = [];
    groups.forEach((group, b) => {
      if (group.length < 1 || group.length > FRAG_MAX_NOTES) return;
      const start = b * bar;
      const rel = group
        .filter((n) => n.t - start < bar)
        .map((n) => {
          const t = Math.max(0, n.t - start);
          return { t, dur: Math.max(1, Math.min(n.dur, bar - t)), note: n.note, vel: vel90(n.vel) };
        })
        .sort(byStartPitch);
      if (rel.length === 0) return;
      candidates.push({
        sig: barSignature(role, rel, bar),
        notes: rel,
        n: rel.length,
        uniq_pitch_count: new Set(rel.map((n) => n.note)).size,
        bar_ticks: bar,
        source_family: cfg.family ?? '',
        source_preset: cfg.preset ?? '',
        captured_at_utc: now,
      });
    });
    const bank = readBank(win);
    const list = roleList(bank, key, role);
    const bySig = new Map();
    for (const f of list) if (!bySig.has(f.sig)) bySig.set(f.sig, f);
    for (const c of candidates) {
      const old = bySig.get(c.sig);
      if (old) Object.assign(old, c, { hits: (Number(old.hits) || 0) + 1 });
      else {
        const fresh = { ...c, hits: 1, last_used_utc: '' };
        list.push(fresh);
        bySig.set(fresh.sig, fresh);
      }
    }
    // Most hits first, then the latest captured: each entry's figures read once, not at every comparison.
    const ranked = list
      .map((f) => ({ f, hits: +f.hits, at: Number(f.captured_at_utc) }))
      .sort((a, b) => b.hits - a.hits || b.at - a.at);
    list.splice(0, list.length, ...ranked.slice(0, FRAG_PER_ROLE).map((r) => r.f));
    saveBank(win, bank, now);
  } catch {
    /* the bank stays as it was */
  }
}

export function selectFragmentForBar(list, key, role, seed, barIndex, count, uniq) {
  let best = null;
  let bestScore = -Infinity;
  // Every fragment's chance hashes the same text before its signature.
  const head = fnv1a(`tvFragPick|${key}|${role}|${seed}|${barIndex}|`);
  for (const f of list) {
    if (!Array.isArray(f?.notes) || f.notes.length === 0) continue;
    const chance = unit(fnv1a(f.sig, head));
    const score =
      -0.18 * Math.abs(f.n - count) -
      0.1 * Math.abs(f.uniq_pitch_count - uniq) +
      chance -
      (f.last_used_utc ? 0.35 : 0) +
      Math.min(0.35, 0.08 * Math.log2((Number(f.hits) || 1) + 1));
    if (score > bestScore) {
      best = f;
      bestScore = score;
    }
  }
  return best;
}

function fillBar(role, frag, own, start, bar) {
  if (role === 'drums') return frag.notes.map((n) => ({ t: start + n.t, dur: n.dur, note: n.note, vel: vel90(n.vel) }));
  const mine = [...own].sort(byStartPitch);
  return frag.notes
    .filter((n) => n.t < bar)
    .map((n, i) => {
      const src = mine[i % mine.length];
      const dur = isNum(n.dur) && n.dur > 0 ? n.dur : Math.max(1, Math.round(bar / Math.max(4, frag.notes.length)));
      const ownVel = isNum(src.vel) ? src.vel : 88;
      return {
        t: start + n.t,
        dur: Math.max(1, Math.min(dur, bar - n.t)),
        note: src.note,
        vel: clamp(Math.round(0.72 * ownVel + 0.28 * (isNum(n.vel) ? n.vel : 90)), 1, 127),
      };
    });
}

/** The part with up to four bars taken from the bank, or the part itself. */
export function applyFromBank(win, role, cfg, notes, ppq, ctx) {
  try {
    const key = fragStyleKey(cfg);
    if (!Array.isArray(notes) || notes.length === 0 || !(ctx.influence >= FRAG_REUSE_MIN) || !ctx.profile || !key) {
      return notes;
    }
    const list = readBank(win).by_style[key]?.roles?.[role];
    if (!Array.isArray(list) || list.length === 0) return notes;
    const seed = isNum(cfg.grooveSeed) ? cfg.grooveSeed : isNum(cfg.seed) ? cfg.seed : 0;
    const { bar, groups } = splitBars(notes, cfg, ppq);
    const most = clamp(Math.round(groups.length * (0.08 + 0.22 * ctx.influence)), 1, 4);
    const head = fnv1a(`tvFragBar|${key}|${role}|${seed}|`);
    const order = groups
      .map((g, b) => [b, unit(fnv1a(b, head)) + (g.length > 0 ? 0.35 : 0) - (b === 0 ? 0.05 : 0)])
      .sort((a, b) => b[1] - a[1] || a[0] - b[0])
      .map(([b]) => b);
    // The part is its notes in a row: the kept ones in their first order, then each replaced bar's in turn; each bar
    // holds its notes in that order. One stable sort at the end leaves them where a sort after each bar would have.
    const copies = notes.map((n) => ({ ...n }));
    const barOf = (n) => Math.min(groups.length - 1, Math.floor(n.t / bar));
    const byBar = groups.map(() => []);
    const elsewhere = [];
    const place = (n) => (byBar[barOf(n)] ?? elsewhere).push(n);
    copies.forEach(place);
    const added = [];
    const removed = new Set();
    const used = new Set();
    let changed = 0;
    for (const b of order) {
      if (changed >= most) break;
      const own = byBar[b];
      if (role !== 'drums' && own.length === 0) continue;
      const frag = selectFragmentForBar(list, key, role, seed, b, own.length, new Set(own.map((n) => n.note)).size);
      if (!frag) continue;
      const fresh = fillBar(role, frag, own, b * bar, bar);
      for (const n of own) removed.add(n);
      byBar[b] = [];
      fresh.forEach(place);
      added.push(...fresh);
      if (fresh.length > 0) {
        changed += 1;
        used.add(frag.sig);
      }
    }
    if (changed === 0) return notes;
    const part = copies
      .concat(added)
      .filter((n) => !removed.has(n))
      .sort(byStartPitch);
    const bank = readBank(win);
    for (const f of roleList(bank, key, role)) if (used.has(f.sig)) f.last_used_utc = String(ctx.now);
    saveBank(win, bank, ctx.now);
    return part;
  } catch {
    /* the part unchanged */
    return notes;
  }
}
