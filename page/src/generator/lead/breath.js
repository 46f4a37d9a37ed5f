// Breath dynamics of a solo: heated phrases get louder and their long notes bloom.
import { clamp, detSin, energyLevel } from './deps.js';
import { isBluesSong } from './style.js';
import { sortNotes } from './util.js';
import { report } from '../../core/report.js';

function barPitches(notes, bars, bar) {
  const sum = new Array(bars).fill(0);
  const count = new Array(bars).fill(0);
  for (const n of notes) {
    const b = Math.floor(n.t / bar);
    if (b >= 0 && b < bars) {
      sum[b] += n.note;
      count[b] += 1;
    }
  }
  return sum.map((s, b) => (count[b] ? s / count[b] : null));
}

function barIntensities(S, pitches, blues, boost) {
  const phraseLen = S.bars <= 6 ? 2 : 4;
  let last = pitches[0] ?? 60;
  return pitches.map((pitch, b) => {
    const s = (b % phraseLen) / Math.max(1, phraseLen - 1);
    let v = 0.34 + 0.66 * detSin(Math.PI * s);
    if (pitch !== null) {
      const rise = pitch - last;
      if (rise > 1.2) v += 0.1;
      if (rise > 3.2) v += 0.08;
      last = pitch;
    }
    if (blues && S.bars >= 12 && b >= 8) v += 0.1;
    return clamp(v * boost, 0.25, 1.1);
  });
}

function accentWeight(pos, ppq, blues) {
  const beat = Math.floor(pos / ppq);
  if (pos - beat * ppq > 57) return 0.9;
  if (beat === 0) return 1.18;
  if (blues && (beat === 1 || beat === 3)) return 1.1;
  return beat === 2 ? 1.06 : 1.0;
}

export function applySaxBreathDynamics(S) {
  const notes = S.notes;
  if (!(S.soloRequested || S.songSoloEnabled) || notes.length < 2) return;
  try {
    const { bar, ppq, bars } = S;
    const [fromBar, toBar] = S.songSoloEnabled ? [S.songSoloA, S.songSoloB] : [0, bars];
    const blues = isBluesSong(S.cfg);
    const e = energyLevel(S.cfg);
    const boost = [0.55, 0.8, 1.0][e];
    const minVel = e === 0 ? 60 : 66;
    sortNotes(notes);
    const intensity = barIntensities(S, barPitches(notes, bars, bar), blues, boost);
    for (let i = 0; i < notes.length; i += 1) {
      const n = notes[i];
      const b = Math.floor(n.t / bar);
      if (b < 0 || b >= bars || b < fromBar || b >= toBar) continue;
      const lenW = n.dur >= 432 ? 1.0 : n.dur >= 216 ? 0.72 : 0.45;
      const raw = intensity[b] * lenW * accentWeight(n.t - b * bar, ppq, blues) * (blues ? 22 : 18);
      const add = clamp(Math.round(raw), 0, 34);
      n.vel = clamp(Math.max(clamp(n.vel, 1, 127), minVel) + add, 1, 120);
      if (n.dur >= 288 && intensity[b] > 0.62) {
        const ext = Math.floor(ppq * (0.1 + 0.2 * Math.min(1, intensity[b])));
        const next = i + 1 < notes.length ? notes[i + 1].t : (b + 1) * bar;
        const limit = Math.min((b + 1) * bar - 38, next - 10);
        if (n.t + n.dur < limit) n.dur = Math.min(n.dur + ext, limit - n.t);
      }
    }
  } catch (error) {
    report('lead breath dynamics', error);
    // The pass keeps what it changed before the failure.
  }
}
