// Motif templates of the lead restyle: the most characteristic opening of a phrase, and its echo in a later phrase.
import { beats, clamp, foldPitch, getChordToneTargets, nearestPitchToTargets } from './notes.js';

const phraseDensity = (notes, p, ppq) => {
  const span = notes[p.last].t + notes[p.last].dur - notes[p.first].t;
  return (p.last - p.first + 1) / Math.max(1, span / ppq);
};

function templateOf(notes, p, ppq) {
  const t0 = notes[p.first].t;
  const taken = [];
  for (let i = p.first; i <= p.last && taken.length < 5; i += 1) {
    if (i > p.first && notes[i].t - t0 > 2.5 * ppq) break;
    taken.push(notes[i]);
  }
  if (taken.length < 3) return null;
  const last = notes[p.last];
  return {
    len: taken.length,
    onsets: taken.map((n) => n.t - t0),
    durs: taken.map((n) => n.dur),
    deltas: taken.map((n) => n.note - taken[0].note),
    span: Math.max(1, Math.max(...taken.map((n) => n.t + n.dur)) - t0),
    src_phrase_len: Math.max(1, last.t + last.dur - t0),
    turns: taken.slice(1, -1).filter((n, j) => {
      const up = Math.sign(n.note - taken[j].note);
      const down = Math.sign(taken[j + 2].note - n.note);
      return up !== 0 && down !== 0 && up !== down;
    }).length,
  };
}

/** The best template among phrases of 3 to 10 notes; none when no phrase gives one. */
export function chooseMotifTemplateFromPhrases(notes, phrases, ppq) {
  let best = null;
  let bestScore = -Infinity;
  phrases.forEach((p, i) => {
    const count = p.last - p.first + 1;
    if (count < 3 || count > 10) return;
    const tpl = templateOf(notes, p, ppq);
    if (!tpl) return;
    const density = phraseDensity(notes, p, ppq);
    const score =
      1.5 * tpl.turns + (density >= 1.5 && density <= 6 ? 3 : 0) + (i <= Math.floor(phrases.length / 2) ? 1.5 : 0.5);
    if (score > bestScore) {
      best = tpl;
      bestScore = score;
    }
  });
  if (!best) return null;
  const { turns: _turns, ...tpl } = best;
  return tpl;
}

function variationOf(rng) {
  if (rng() < 0.33) return 'tail';
  return rng() < 0.66 ? 'rhythm' : 'exact';
}

/** Re-shapes the first notes of notes[s..e] after the template, in place. */
export function applyMotifTemplateToPhrase(notes, s, e, nextStart, tpl, ctx) {
  const { ppq, rng, range, cfg, progression } = ctx;
  const count = e - s + 1;
  if (count < 2) return;
  const k = Math.min(count, Math.max(2, tpl.len));
  const phraseStart = notes[s].t;
  const endBound = nextStart === null ? notes[e].t + Math.max(ppq, notes[e].dur) : nextStart - 1;
  const span = Math.max(0.75 * ppq, endBound - phraseStart);
  const scale = clamp(span / (tpl.src_phrase_len || tpl.span || ppq), 0.65, 1.35);
  const tones = getChordToneTargets(cfg, progression, Math.floor(phraseStart / (4 * ppq)));
  let anchor = notes[s].note;
  if (tones.length > 0 && rng() < 0.85) anchor = nearestPitchToTargets(anchor, tones, range.min, range.max);
  const variation = variationOf(rng);
  let prevStart = phraseStart;
  for (let j = 0; j < k; j += 1) {
    const n = notes[s + j];
    let onset = Math.round((tpl.onsets[j] ?? 0) * scale);
    if (variation === 'rhythm' && j > 0 && j < k - 1) onset += Math.round((rng() - 0.5) * 0.1 * ppq);
    let start = phraseStart + Math.max(0, onset);
    if (j > 0) start = Math.max(start, prevStart + Math.max(1, beats(ppq, 0.05)));
    start = Math.min(start, Math.max(phraseStart, endBound - (k - 1 - j) * Math.max(1, beats(ppq, 0.08))));
    let pitch = anchor + (tpl.deltas[j] ?? 0);
    if (variation === 'tail' && j === k - 2 && rng() < 0.5) pitch += rng() < 0.5 ? -1 : 1;
    if (variation === 'tail' && j === k - 1) pitch += rng() < 0.5 ? -2 : 2;
    pitch =
      j === 0 && tones.length > 0 ? nearestPitchToTargets(pitch, tones, range.min, range.max) : foldPitch(pitch, range);
    let dur = Math.round((tpl.durs[j] || n.dur || 0.4 * ppq) * (variation === 'rhythm' ? 0.95 : 1));
    if (j === k - 1 && (variation === 'tail' || rng() < 0.45)) dur = Math.round(dur * (1.15 + 0.3 * rng()));
    n.t = start;
    n.note = pitch;
    n.dur = Math.max(1, clamp(dur, beats(ppq, 0.12), beats(ppq, 1.9)));
    prevStart = start;
  }
  for (let p = s; p < Math.min(s + 3, e); p += 1) {
    const a = notes[p];
    const b = notes[p + 1];
    if (a.dur <= 0.16 * ppq && b.t - (a.t + a.dur) <= 0.06 * ppq && rng() < 0.45) {
      a.dur = Math.max(a.dur, Math.min(beats(ppq, 0.45), b.t - a.t));
    }
  }
}
