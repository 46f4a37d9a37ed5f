// The post passes after the bar loop, in their fixed order, up to the solo's closing note.
import { applySaxBreathDynamics } from './breath.js';
import { clamp, detSin, energyLevel, pcToMidi } from './deps.js';
import { runNarrativePasses } from './narrative.js';
import { chordTonePCsForBar } from './note_choice.js';
import { wrapLead } from './register.js';
import { isBluesSong, isJazz } from './style.js';
import { mergeRepeatedNotes, mod12, monophonicCleanup, round2, sortNotes } from './util.js';

export function snapStrayNotes(S) {
  const k = S.cfg.key?.pc ?? 0;
  const allowed = new Set(S.scale.map((s) => mod12(k + s)));
  if (isBluesSong(S.cfg) || S.fam === 'ROCK_SHUFFLE') [3, 6, 10].forEach((s) => allowed.add(mod12(k + s)));
  for (const n of S.notes) {
    if (allowed.has(mod12(n.note))) continue;
    if (isJazz(S.fam) && n.dur >= 144) continue;
    search: for (let d = 1; d <= 3; d += 1) {
      for (const c of [wrapLead(S, n.note - d), wrapLead(S, n.note + d)]) {
        if (allowed.has(mod12(c))) {
          n.note = c;
          break search;
        }
      }
    }
  }
}

export function legato(notes) {
  sortNotes(notes);
  mergeRepeatedNotes(notes, 24);
  for (let i = 0; i + 1 < notes.length; i += 1) {
    const a = notes[i];
    const b = notes[i + 1];
    const gap = b.t - (a.t + a.dur);
    if ((gap > 0 && gap <= 115) || (gap <= 134 && Math.abs(a.note - b.note) <= 3) || gap <= 0) {
      a.dur = Math.max(1, b.t - 5 - a.t);
    }
  }
}

export function removeStutters(notes) {
  const drop = new Set();
  for (let i = 0; i + 1 < notes.length; i += 1) {
    const a = notes[i];
    const b = notes[i + 1];
    if (a.dur <= 57 && b.t - (a.t + a.dur) >= 153) {
      if (a.dur <= 42) drop.add(a);
      else a.dur = Math.max(a.dur, 144);
      if (b.dur <= 57) b.dur = Math.max(b.dur, 264);
    }
  }
  const kept = notes.filter((n) => !drop.has(n));
  kept.forEach((n) => {
    if (n.dur < 30) n.dur = 30;
  });
  notes.splice(0, notes.length, ...kept);
}

const activeVib = (n) => !!(n.vib && n.vib.on);

function passA(notes) {
  notes.forEach((n, i) => {
    const prev = notes[i - 1];
    const next = notes[i + 1];
    const d0 = n.dur;
    const nearPrev = prev && n.t - (prev.t + prev.dur) <= 96;
    const nearNext = next && next.t - (n.t + n.dur) <= 96;
    if (d0 <= 86 && !nearPrev && !nearNext) {
      n.dur = next ? Math.max(201, Math.min(456, next.t - n.t - 4)) : Math.max(d0, 216);
    }
    if (next && n.dur <= 86 && next.t - (n.t + n.dur) >= 163) {
      const room = next.t - n.t - 4;
      if (room > n.dur + 67) n.dur = Math.min(room, Math.max(n.dur, 220));
    }
  });
}

function anchorVibrato(S, n) {
  const A = clamp((n.dur - 384) / 576, 0, 1);
  const tail = 220 + Math.round(160 * A);
  const depth = 26 + Math.round(22 * A) + ((n.vel ?? 90) >= 96 ? 6 : 0);
  const rate = 5.2 + 0.8 * A;
  if (!activeVib(n)) {
    const v = S.vibRng;
    n.vib = {
      on: true,
      tailMs: Math.round(clamp(tail + 40 * v(), 160, 650)),
      rateHz: round2(rate + 0.9 * v()),
      depthCents: Math.round(clamp(depth + 10 * v(), 16, 78)),
    };
  } else {
    n.vib.tailMs = Math.round(clamp(Math.max(n.vib.tailMs, tail), 120, 700));
    n.vib.depthCents = Math.round(clamp(Math.max(n.vib.depthCents, depth), 12, 82));
    n.vib.rateHz = round2(clamp(Math.max(n.vib.rateHz, rate), 4.8, 7.8));
  }
}

function passB(S, notes) {
  const { ppq, bar } = S;
  const soloish = S.soloRequested || S.songSoloEnabled;
  let lastAnchorBar = -99;
  notes.forEach((n, i) => {
    const next = notes[i + 1];
    const d0 = Math.max(1, n.dur);
    const b = Math.floor(n.t / bar);
    const p = n.t - b * bar;
    // Within 28 ticks of beat 1 or beat 3, counted forward from the bar start.
    const strong = p <= 28 || Math.abs(p - 2 * ppq) <= 28;
    const room = next ? next.t - n.t - 4 : Math.max(d0, 1152);
    if (room <= d0 + 57) return;
    let score =
      (strong ? 2.0 : 0) +
      ((n.vel ?? 90) >= 88 ? 1.2 : 0) +
      (d0 >= 0.55 * ppq ? 1.0 : 0) +
      (d0 >= 0.9 * ppq ? 0.8 : 0) +
      (b - lastAnchorBar >= 2 ? 1.6 : 0) +
      (b - lastAnchorBar >= 1 && strong ? 0.8 : 0);
    if ((next ? next.t - (n.t + d0) : 480) >= 134) score += 1.0;
    const h = Math.abs(detSin(37 * n.note + 0.003 * n.t + 0.11 * S.seed));
    if (!((score >= 3.0 && h < 0.86) || score >= 4.2)) return;
    let extra = Math.floor(ppq * (0.35 + Math.min(0.95, 0.1 * score)));
    if (soloish) extra = Math.trunc(extra * 1.18);
    if (p >= 2 * ppq) extra += 48;
    if (room - d0 <= 38) return;
    const add = Math.min(room - d0, extra);
    if (add <= 48) return;
    n.dur = d0 + add;
    lastAnchorBar = b;
    if (n.dur >= 408) anchorVibrato(S, n);
  });
}

function passC(notes) {
  for (const n of notes) {
    if (n.dur < 374) continue;
    const A = clamp((n.dur - 374) / 720, 0, 1);
    const tail = 220 + Math.round(220 * A) + (n.vel >= 98 ? 30 : 0);
    const depth = 24 + Math.round(26 * A) + (n.vel >= 100 ? 6 : 0);
    if (!activeVib(n)) {
      n.vib = {
        on: true,
        tailMs: Math.round(clamp(tail, 150, 700)),
        rateHz: round2(5.3 + A),
        depthCents: Math.round(clamp(depth, 16, 86)),
      };
    } else {
      n.vib.tailMs = Math.round(clamp(Math.max(n.vib.tailMs, tail), 120, 760));
      n.vib.depthCents = Math.round(clamp(Math.max(n.vib.depthCents, depth), 12, 88));
    }
  }
}

export function saxPolish(S) {
  const notes = sortNotes(S.notes);
  if (notes.length < 2) return;
  passA(notes);
  passB(S, notes);
  passC(notes);
  monophonicCleanup(notes);
}

function closeChance(S) {
  const fam = S.fam;
  const e = energyLevel(S.cfg);
  let p = 0.35 + (e === 2 ? 0.18 : e === 1 ? 0.1 : 0);
  if (fam.startsWith('ROCK')) p += 0.18;
  if (S.cfg.lengthBars === 12 || S.cfg.structure === '12-bar' || isBluesSong(S.cfg)) p += 0.16;
  if (isJazz(fam)) p -= 0.12;
  if (fam.startsWith('WORLD_')) p += 0.08;
  return clamp(p, 0.18, 0.72);
}

export function soloEnding(S) {
  const notes = S.notes;
  if (!(S.soloRequested || S.songSoloEnabled) || notes.length === 0) return;
  const { bar, ppq } = S;
  const [A, B] = S.songSoloEnabled ? [S.songSoloA, S.songSoloB] : [0, S.bars];
  if (!(B > A && B > 0)) return;
  const E = B * bar;
  const h = Math.abs(detSin(0.77 * (17 * S.seed + 0.001 * E + notes.length)));
  if (!(h < closeChance(S))) return;
  const e = energyLevel(S.cfg);
  const two = h < 0.16 && B - A >= 6 && e >= 1 && B >= 2;
  let start = two ? E - 2 * bar + 2 * ppq : (B - 1) * bar + (h < 0.42 ? 0 : 2 * ppq);
  start = Math.max(start, A * bar);
  const kept = notes.filter((n) => !(n.t >= start && n.t < E));
  for (const n of kept) if (n.t < start && n.t + n.dur > start) n.dur = Math.max(1, start - 5 - n.t);
  const ref = kept.length ? kept[kept.length - 1].note : wrapLead(S, pcToMidi(S.cfg.key?.pc ?? 0, 4));
  let pitch = null;
  for (const pc of chordTonePCsForBar(S, B - 1)) {
    for (const o of [-24, -12, 0, 12, 24]) {
      const c = wrapLead(S, ref - mod12(ref) + pc + o);
      if (pitch === null || Math.abs(c - ref) < Math.abs(pitch - ref)) pitch = c;
    }
  }
  if (e >= 1 && h < 0.22 && pitch + 12 <= S.range.max) pitch += 12;
  const vel = clamp(86 + [-6, 6, 12][e], 50, 127);
  const v = S.vibRng;
  const vib = {
    on: true,
    tailMs: Math.round(clamp(280 + 220 * v(), 180, 650)),
    rateHz: round2(5.2 + 1.6 * v()),
    depthCents: Math.round(clamp(30 + 22 * v(), 16, 70)),
  };
  const close = { t: start, dur: Math.max(60, E - start - 9), note: pitch, vel, vib };
  kept.push(close);
  const split = start + 2 * ppq;
  if (!two && h < 0.12 && split - start > 90 && E - split > 90) {
    close.dur = Math.max(60, split - 9 - start);
    kept.push({
      t: split,
      dur: Math.max(60, E - start - 2 * ppq - 9),
      note: h < 0.06 ? wrapLead(S, pitch + 2) : pitch,
      vel: Math.max(1, vel - 6),
      vib: { ...vib },
    });
  }
  notes.splice(0, notes.length, ...sortNotes(kept));
}

export function runPostPasses(S) {
  applySaxBreathDynamics(S);
  snapStrayNotes(S);
  if (S.notes.length >= 2) {
    legato(S.notes);
    removeStutters(S.notes);
    saxPolish(S);
    soloEnding(S);
  }
  if (S.notes.length >= 2) runNarrativePasses(S);
  return S.notes;
}
