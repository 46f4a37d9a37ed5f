// The lead restyle: reshapes a composed lead towards the phrasing, rhythm and harmonic anchoring a style profile
// measured (breathing, phrase-end holds, an echoed motif, chord tones on strong beats, fewer stray short notes,
// resolved leaps, call and response, enough long notes). Draws continue the lead builder's own generator.
import { applyMotifTemplateToPhrase, chooseMotifTemplateFromPhrases } from './motif.js';
import {
  beatIndex,
  beats,
  clamp,
  foldPitch,
  gapBetween,
  getChordToneTargets,
  inferLeadRange,
  nearestPitchToTargets,
  segmentPhrases,
  sortNotesInPlace,
  trimOverlaps,
} from './notes.js';
import { restyleTargets } from './restyle_targets.js';

function shiftFrom(notes, index, ticks, last = notes.length - 1) {
  for (let i = index; i <= last; i += 1) notes[i].t += ticks;
}

function breatheAndHold(notes, ctx) {
  const { ppq, rng, tg } = ctx;
  const phrases = segmentPhrases(notes, ppq, tg.gap);
  const P = phrases.length;
  phrases.forEach((p, i) => {
    const pos = i / (P - 1);
    const early = pos < 0.25;
    const late = pos > 0.7;
    const next = phrases[i + 1];
    const last = notes[p.last];
    const nextStart = next ? notes[next.first].t : null;
    if (next) {
      const wanted = beats(ppq, tg.gap * (early ? 1.15 : late ? 1.05 : 0.95));
      const current = gapBetween(last, notes[next.first]);
      if (current < wanted && rng() < (early ? 0.7 : 0.48)) {
        shiftFrom(notes, next.first, Math.min(wanted - current, beats(ppq, early ? 0.55 : 0.35)));
      }
    }
    if ((beatIndex(last.t, ppq) >= 2 || late) && rng() < 0.28 + 0.45 * tg.hold) {
      const room = (next ? nextStart - beats(ppq, 0.1) : last.t + beats(ppq, 2.2)) - last.t;
      if (room >= 0.65 * ppq) last.dur = Math.min(room, Math.max(last.dur, beats(ppq, late ? 1.4 : 1.05)));
    }
  });
}

function echoMotif(notes, ctx) {
  const { ppq, rng, tg } = ctx;
  const phrases = segmentPhrases(notes, ppq, tg.gap);
  let tpl = null;
  try {
    tpl = chooseMotifTemplateFromPhrases(notes, phrases, ppq);
  } catch {
    /* a template that cannot be built counts as none */
  }
  if (!tpl || !(tg.motif > 0.05 || phrases.length >= 3)) return;
  const q = clamp(0.12 + 0.38 * tg.motif, 0.12, 0.55);
  phrases.forEach((p, i) => {
    const count = p.last - p.first + 1;
    if (i === 0 || count < 2) return;
    const span = notes[p.last].t + notes[p.last].dur - notes[p.first].t;
    if (count / Math.max(1, span / ppq) > 8 && rng() < 0.65) return;
    if (rng() > q) return;
    const next = phrases[i + 1];
    try {
      applyMotifTemplateToPhrase(notes, p.first, p.last, next ? notes[next.first].t : null, tpl, ctx);
    } catch {
      /* the phrase keeps what was changed so far */
    }
    if (next && rng() < 0.3) {
      const m = Math.min(p.last, p.first + Math.min(count - 1, tpl.len - 1));
      const gap = m + 1 < notes.length ? gapBetween(notes[m], notes[m + 1]) : Infinity;
      if (gap < 0.18 * ppq && m < p.last) {
        shiftFrom(notes, m + 1, Math.min(beats(ppq, 0.18) - gap, beats(ppq, 0.2)), p.last);
      }
    }
  });
  trimOverlaps(notes);
}

export function anchorStrongBeats(notes, ctx) {
  const { ppq, rng, tg, range } = ctx;
  const tol = Math.max(1, beats(ppq, 0.09));
  const half = 2 * ppq;
  for (const n of notes) {
    const beat = Math.round(n.t / half) * half;
    if (Math.abs(n.t - beat) > tol || rng() >= 0.18 + 0.42 * tg.triad) continue;
    const tones = ctx.tonesOf(Math.floor(beat / (4 * ppq)));
    if (tones.length === 0) continue;
    const p = nearestPitchToTargets(n.note, tones, range.min, range.max);
    if (Math.abs(p - n.note) <= 4) n.note = p;
  }
}

export function thinShortNotes(notes, ctx) {
  const { ppq, rng, tg } = ctx;
  const isShort = (n) => n.dur <= 0.35 * ppq;
  let ratio = notes.filter(isShort).length / notes.length;
  if (!(ratio > tg.short + 0.08)) return;
  let i = 1;
  while (i < notes.length - 1 && ratio > tg.short + 0.03) {
    const [a, n, b] = [notes[i - 1], notes[i], notes[i + 1]];
    if (
      isShort(n) &&
      gapBetween(a, n) <= 0.15 * ppq &&
      gapBetween(n, b) <= 0.2 * ppq &&
      Math.abs(n.note - a.note) <= 2 &&
      Math.abs(b.note - n.note) <= 2 &&
      b.t - a.t > 0.25 * ppq
    ) {
      a.dur = Math.max(a.dur, n.t + n.dur - a.t);
      ratio -= 1 / notes.length;
      notes.splice(i, 1);
      continue;
    }
    if (isShort(n) && rng() < 0.55) {
      n.dur = Math.min(beats(ppq, 1.2), Math.max(n.dur, beats(ppq, 0.45)));
      ratio -= 0.5 / notes.length;
    }
    i += 1;
  }
}

export function endPhrases(notes, ctx) {
  const { ppq, rng, tg } = ctx;
  const phrases = segmentPhrases(notes, ppq, tg.gap);
  phrases.forEach((p, i) => {
    const n = notes[p.last];
    const next = notes[p.last + 1];
    const hold = rng() < 0.15 + 0.55 * tg.hold;
    const gap = next ? gapBetween(n, next) : 0;
    if (hold && (beatIndex(n.t, ppq) >= 2 || i === phrases.length - 1 || gap >= 0.35 * ppq)) {
      const limit = next ? next.t - beats(ppq, 0.1) : n.t + beats(ppq, 2);
      n.dur = Math.max(1, Math.min(Math.max(n.dur, beats(ppq, 0.75 + 0.8 * tg.long)), Math.max(1, limit - n.t)));
    }
    if (!next) return;
    const minGap = beats(ppq, tg.gap * (0.75 + 0.25 * tg.rest));
    const current = gapBetween(n, next);
    if (current < minGap && rng() < 0.45) {
      next.t += Math.min(minGap - current, Math.max(0, next.dur - beats(ppq, 0.22)));
    }
  });
}

function resolveLeaps(notes, ctx) {
  const { ppq, rng, tg, range } = ctx;
  for (let i = 0; i + 2 < notes.length; i += 1) {
    const [a, b, c] = [notes[i], notes[i + 1], notes[i + 2]];
    const leap = b.note - a.note;
    if (Math.abs(leap) < 7) continue;
    const step = c.note - b.note;
    if (Math.sign(step) === -Math.sign(leap) && Math.abs(step) <= 3) continue;
    if (rng() >= clamp(0.45 - 0.4 * tg.leap, 0.1, 0.5)) continue;
    let target = b.note + (leap > 0 ? -2 : 2);
    const tones = ctx.tonesOf(Math.floor(c.t / (4 * ppq)));
    if (tones.length > 0) target = nearestPitchToTargets(target, tones, range.min, range.max);
    c.note = foldPitch(target, range);
  }
}

function barGroups(notes, bar, bars) {
  const groups = Array.from({ length: bars }, () => []);
  for (const n of notes) groups[Math.min(bars - 1, Math.floor(n.t / bar))].push(n);
  return groups;
}

function callAndResponse(notes, ctx) {
  const { ppq, rng, tg, range, bars } = ctx;
  if (!(tg.motif > 0.08)) return;
  const bar = 4 * ppq;
  for (let b = 0; b + 1 < bars; b += 2) {
    const groups = barGroups(notes, bar, bars);
    const here = groups[b];
    const early = groups[b + 1].filter((n) => n.t - (b + 1) * bar < Math.round(0.55 * bar));
    if (here.length < 3 || here.length > 8 || early.length > 1) continue;
    if (rng() > 0.08 + 0.32 * tg.motif) continue;
    const call = here.filter((n) => n.t - b * bar < Math.round(0.65 * bar)).slice(0, 4);
    if (call.length < 2) continue;
    const tones = ctx.tonesOf(b + 1);
    call.forEach((n, j) => {
      const t = (b + 1) * bar + clamp(n.t - b * bar, 0, Math.round(0.8 * bar));
      const note =
        j === 0 && tones.length > 0
          ? nearestPitchToTargets(n.note, tones, range.min, range.max)
          : foldPitch(n.note, range);
      const dur = clamp(Math.round(n.dur * (j === 0 ? 1 : 0.9)), beats(ppq, 0.2), beats(ppq, 1.2));
      if (notes.some((m) => Math.abs(m.t - t) <= 0.12 * ppq)) return;
      notes.push({ t, dur, note, vel: clamp(Math.round(n.vel * 0.9), 18, 127) });
    });
    trimOverlaps(notes);
  }
}

function lengthenNotes(notes, ctx) {
  const { ppq, tg } = ctx;
  const longRatio = () => notes.filter((n) => n.dur >= 0.9 * ppq).length / notes.length;
  let ratio = longRatio();
  if (!(ratio + 0.03 < tg.long)) return;
  for (let i = 0; i < notes.length && ratio + 0.02 < tg.long; i += 1) {
    const n = notes[i];
    if (beatIndex(n.t, ppq) % 2 !== 0) continue;
    const room = (i + 1 < notes.length ? notes[i + 1].t : n.t + beats(ppq, 2.2)) - n.t - beats(ppq, 0.1);
    if (room >= 0.95 * ppq) n.dur = Math.max(n.dur, Math.min(room, beats(ppq, 1.8)));
    ratio = longRatio();
  }
}

function copyNote(n) {
  const c = { t: n.t, dur: Math.max(1, n.dur), note: n.note, vel: n.vel };
  if (n.vib) c.vib = n.vib;
  return c;
}

/** The working copy of a lead and the context every stage reads. */
export function restyleContext(lead, cfg, ppqIn, progression, profile, rng) {
  const ppq = Number(ppqIn) > 0 ? Number(ppqIn) : 480;
  const notes = sortNotesInPlace(lead.map(copyNote));
  const lastEnd = Math.max(...notes.map((n) => n.t + n.dur));
  const bars = Number(cfg?.lengthBars) > 0 ? Number(cfg.lengthBars) : Math.max(1, Math.ceil(lastEnd / (4 * ppq)));
  const prog = Array.isArray(progression) ? progression : [];
  const ctx = {
    ppq,
    rng,
    cfg,
    progression: prog,
    bars,
    tg: restyleTargets(profile),
    range: inferLeadRange(notes),
    tonesOf: (bar) => getChordToneTargets(cfg, prog, bar),
  };
  return { notes, ctx };
}

/** The restyled lead (a new sorted list), or the given list itself when it is too short, has no profile, or fails. */
export function applyLeadStyleProfileV1(lead, cfg, ppqIn, progression, profile, rng) {
  if (!Array.isArray(lead) || lead.length < 3 || !profile) return lead;
  try {
    const { notes, ctx } = restyleContext(lead, cfg, ppqIn, progression, profile, rng);
    if (segmentPhrases(notes, ctx.ppq, ctx.tg.gap).length >= 2) {
      breatheAndHold(notes, ctx);
      trimOverlaps(notes);
      echoMotif(notes, ctx);
    }
    for (const stage of [anchorStrongBeats, thinShortNotes, endPhrases, resolveLeaps, callAndResponse, lengthenNotes]) {
      stage(notes, ctx);
    }
    return trimOverlaps(notes);
  } catch {
    /* any failure keeps the composed lead */
    return lead;
  }
}
