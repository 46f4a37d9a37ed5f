// Saxophone phrasing of the finished lead: legato and a narrow register for the classical family, then the
// loudness arch of each phrase.
import { clamp, detSin } from '../primitives.js';
import { mergeRepeatedNotes } from '../lead/util.js';
import { BAR, intoRange } from './notes.js';

function legatoAndRegister(lead) {
  mergeRepeatedNotes(lead, 19);
  for (let i = 0; i + 1 < lead.length; i += 1) {
    const n = lead[i];
    const reach = lead[i + 1].t + 12 - n.t;
    if (reach > n.dur) n.dur = Math.min(reach, 2 * BAR);
  }
  let prev = null;
  for (const n of lead) {
    let p = intoRange(n.note, 52, 74);
    if (prev !== null) {
      for (const c of [p - 24, p - 12, p + 12, p + 24]) {
        if (c >= 52 && c <= 74 && Math.abs(c - prev) < Math.abs(p - prev)) p = c;
      }
    }
    n.note = p;
    prev = p;
  }
}

function phraseShape(family) {
  if (family === 'CLASSICAL') return { len: 4, base: 0.88, arch: 0.2 };
  if (family.startsWith('JAZZ')) return { len: 3, base: 0.92, arch: 0.18 };
  return { len: 2, base: 0.96, arch: 0.12 };
}

/** Sorts the lead by start and pitch and shapes it in place. */
export function shapeLead(cfg, lead) {
  lead.sort((a, b) => a.t - b.t || a.note - b.note);
  const family = String(cfg.family ?? '');
  if (family === 'CLASSICAL') legatoAndRegister(lead);
  const { len, base, arch } = phraseShape(family);
  for (const n of lead) {
    const within = (Math.floor(n.t / BAR) % len) / Math.max(1, len - 1);
    let v = typeof n.vel === 'number' ? n.vel : 80;
    if (n.note >= 72) v *= 0.92;
    if (n.note >= 76) v *= 0.88;
    if (n.note <= 55) v *= 0.96;
    n.vel = clamp(Math.round(v * (base + arch * detSin(Math.PI * within))), 1, 127);
  }
  return lead;
}
