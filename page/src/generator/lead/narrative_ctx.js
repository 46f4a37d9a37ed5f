// What the narrative passes share: the song's style flags, bar and beat tests, chords and the allowed-pitch search.
import { clamp, hasWord } from './deps.js';
import { chordTonePCsForBar } from './note_choice.js';
import { wrapLead } from './register.js';
import { isJazz, isRocky } from './style.js';
import { mod12 } from './util.js';

export function narrativeContext(S) {
  const { cfg, ppq, bar } = S;
  const N = Math.max(1, cfg.lengthBars | 0);
  const fam = S.fam;
  const jazz = isJazz(fam);
  const blues = hasWord(cfg.norm ?? '', 'blues') || cfg.structure === '12-bar' || N === 12 || fam === 'ROCK_SHUFFLE';
  const solo = S.soloRequested || S.songSoloEnabled;
  const bpm = cfg.bpm || 120;
  const k = cfg.key?.pc ?? 0;
  const scalePCs = [...new Set(S.scale.map((s) => mod12(k + s)))].sort((a, b) => a - b);
  const chords = [];
  const chord = (b) => (chords[b] ??= chordTonePCsForBar(S, b));
  const X = {
    S,
    N,
    jazz,
    rock: isRocky(fam),
    blues,
    strict: jazz || !blues,
    solo,
    midJazz: jazz && bpm >= 118 && bpm < 170,
    fastJazz: jazz && bpm >= 170,
    veryFastJazz: jazz && bpm >= 210,
    scalePCs,
    chord,
    chordPlusScale: (b) => [...new Set([...chord(b), ...scalePCs])],
    barOf: (t) => clamp(Math.floor(t / bar), 0, N - 1),
    strong(t) {
      const p = t - Math.floor(t / bar) * bar;
      const beat = Math.floor(p / ppq);
      return p - beat * ppq <= 33 && (beat === 0 || beat === 2 || (solo && beat === 1));
    },
    isChordTone: (n) => chord(X.barOf(n.t)).includes(mod12(n.note)),
    fold: (p) => wrapLead(S, p),
    /** The allowed pitch nearest to p within maxStep semitones (each candidate folded), else p itself. */
    nearestAllowed(p, allowed, maxStep) {
      let best = p;
      let bestDist = Infinity;
      for (let d = 0; d <= Math.max(1, maxStep); d += 1) {
        for (const c of [wrapLead(S, p - d), wrapLead(S, p + d)]) {
          const dist = Math.abs(c - p);
          if (allowed.includes(mod12(c)) && dist < bestDist) {
            best = c;
            bestDist = dist;
          }
        }
      }
      return best;
    },
    phraseTarget(b) {
      const span = Math.max(8, S.range.max - S.range.min);
      return Math.round(S.range.min + [0.22, 0.34, 0.56, 0.3][b % 4] * span);
    },
  };
  return X;
}
