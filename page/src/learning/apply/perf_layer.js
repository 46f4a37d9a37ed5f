// The lead's performance layer: controller moves, channel pressure and short pitch scoops drawn from the
// performance statistics of a style profile, as extra events of the lead track (channel 2).
import { clamp, isNum } from './notes.js';

export const PERF_CONTROLLERS = Object.freeze([1, 2, 7, 11, 74]);
export const PERF_EVENT_CAP = 2000;
const ORDER = { bend: -30, centre: -29, ccBase: -20, atBase: -19, cc: -10, at: -9 };

export function normalizeHist16(hist) {
  if (!Array.isArray(hist) || hist.length !== 16) return null;
  const clean = hist.map((v) => (isNum(v) && v > 0 ? v : 0));
  const sum = clean.reduce((a, b) => a + b, 0);
  return sum > 0 ? clean.map((v) => v / sum) : null;
}

export function pickBucket16(hist, rng) {
  const r = rng();
  let run = 0;
  for (let i = 0; i < 16; i += 1) {
    run += hist[i];
    if (run >= r) return i;
  }
  return 15;
}

/** A signed bend around centre as its two data bytes, low 7 bits first. */
export function encodePitchBend14(bend) {
  const v = clamp(Math.round(8192 + (Number(bend) || 0)), 0, 16383);
  return [v & 127, (v >> 7) & 127];
}

const num = (v, fallback) => (isNum(v) ? v : fallback);
const byte = (v) => clamp(Math.round(v), 0, 127);

function moves(out, ctx, plan) {
  const { rng, bar, bars, endTick } = ctx;
  for (let b = 0; b < bars; b += 1) {
    const n = Math.min(plan.maxPerBar, Math.max(0, Math.round(plan.rate * (plan.base + plan.spread * rng()))));
    for (let m = 0; m < n; m += 1) {
      const pb = pickBucket16(plan.pos, rng);
      const t = b * bar + Math.floor(((pb + rng()) / 16) * bar);
      if (t > endTick) continue;
      const vb = pickBucket16(plan.val, rng);
      let v = clamp(Math.floor(((vb + rng()) / 16) * 128), 0, 127);
      if (plan.lo !== undefined) v = clamp(v, plan.lo, plan.hi);
      out.push({ t, order: plan.order, bytes: [...plan.status, v] });
    }
  }
}

function controllerEvents(perf, ctx) {
  const out = [];
  const list = (Array.isArray(perf.cc) ? perf.cc : [])
    .filter(
      (c) =>
        PERF_CONTROLLERS.includes(c?.cc) &&
        num(c.present_ratio, 0) >= 0.35 &&
        num(c.events_total, 0) >= 10 &&
        num(c.events_per_bar_p50, 0) >= 0.1,
    )
    .map((c, i) => [c, i])
    .sort(
      (a, b) =>
        b[0].present_ratio * b[0].events_per_bar_p50 - a[0].present_ratio * a[0].events_per_bar_p50 || a[1] - b[1],
    )
    .slice(0, 3)
    .map(([c]) => c);
  for (const c of list) {
    const pos = normalizeHist16(c.pos_hist16);
    const val = normalizeHist16(c.value_hist16);
    if (!pos || !val) continue;
    out.push({ t: 0, order: ORDER.ccBase, bytes: [0xb2, c.cc, byte(num(c.value_p50, 80))] });
    const p10 = num(c.value_p10, 0);
    const p90 = num(c.value_p90, 127);
    const range = p90 > p10 ? { lo: Math.round(p10), hi: Math.round(p90) } : {};
    moves(out, ctx, {
      pos,
      val,
      rate: clamp(c.events_per_bar_p50 * ctx.k, 0, 6),
      base: 0.75,
      spread: 0.65,
      maxPerBar: 8,
      order: ORDER.cc,
      status: [0xb2, c.cc],
      ...range,
    });
  }
  return out;
}

function pressureEvents(perf, ctx) {
  const at = perf.channel_aftertouch;
  if (!at || num(at.present_ratio, 0) < 0.35 || num(at.events_total, 0) < 8 || num(at.events_per_bar_p50, 0) < 0.1) {
    return [];
  }
  const pos = normalizeHist16(at.pos_hist16);
  const val = normalizeHist16(at.value_hist16);
  if (!pos || !val) return [];
  const out = [{ t: 0, order: ORDER.atBase, bytes: [0xd2, byte(num(at.value_p50, 40))] }];
  moves(out, ctx, {
    pos,
    val,
    rate: clamp(at.events_per_bar_p50 * ctx.k, 0, 2),
    base: 0.7,
    spread: 0.8,
    maxPerBar: 2,
    order: ORDER.at,
    status: [0xd2],
  });
  return out;
}

function bendEvents(lead, perf, ctx) {
  const pb = perf.pitch_bend;
  const { k, ppq, rng } = ctx;
  if (!pb || num(pb.present_ratio, 0) < 0.35 || num(pb.events_total, 0) < 6 || num(pb.abs_p50, 0) < 60) return [];
  const amp = Math.round(clamp(pb.abs_p50, 60, 1800) * k);
  if (amp < 50) return [];
  const most = Math.min(lead.length, Math.max(8, Math.round(lead.length * (0.08 + 0.1 * k))));
  const out = [];
  let bent = 0;
  for (let i = 1; i < lead.length && bent < most; i += 1) {
    const n = lead[i];
    if (n.dur < Math.round(0.18 * ppq)) continue;
    if (rng() > 0.1 + 0.18 * k) continue;
    const prev = lead[i - 1].note;
    let dir;
    if (n.note > prev) dir = -1;
    else if (n.note < prev) dir = 1;
    else dir = rng() < 0.5 ? -1 : 1;
    const back = Math.max(1, Math.min(Math.round(0.3 * n.dur), Math.round(0.25 * ppq)));
    out.push({ t: n.t, order: ORDER.bend, bytes: [0xe2, ...encodePitchBend14(dir * amp)] });
    out.push({ t: n.t + back, order: ORDER.centre, bytes: [0xe2, 0x00, 0x40] });
    bent += 1;
  }
  return out;
}

function capEvents(events) {
  if (events.length <= PERF_EVENT_CAP) return events;
  const kept = events.slice(0, PERF_EVENT_CAP);
  if (kept.at(-1).order === ORDER.bend) kept.pop();
  return kept;
}

/** The lead's extra events, or null when there is nothing to add. Never writes the sustain pedal. */
export function buildLeadPerfEvents(lead, ppqIn, perf, rng, influence) {
  const k = clamp(isNum(influence) ? influence : 0, 0, 1);
  if (!Array.isArray(lead) || lead.length < 2 || !perf || typeof perf !== 'object' || k <= 0) return null;
  const ppq = Number(ppqIn) > 0 ? Number(ppqIn) : 480;
  const bar = Math.max(1, 4 * ppq);
  const last = lead[lead.length - 1];
  const endTick = Math.max(1, last.t + last.dur);
  const ctx = { k, ppq, rng, bar, endTick, bars: Math.max(1, Math.ceil(endTick / bar)) };
  let events;
  try {
    events = controllerEvents(perf, ctx);
  } catch {
    /* a failed controller section gives no layer */
    return null;
  }
  for (const section of [() => pressureEvents(perf, ctx), () => bendEvents(lead, perf, ctx)]) {
    try {
      events.push(...section());
    } catch {
      /* this section is dropped; the ones before stay */
    }
  }
  const capped = capEvents(events);
  return capped.length > 0 ? capped : null;
}
