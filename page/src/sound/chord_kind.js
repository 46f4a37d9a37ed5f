// Which chord-bed kind a chord track of a generated song plays, and each kind's sound settings.
import { report } from '../core/report.js';

/** atk, dec, sus, rel, amp, lp, hp, k, wet (chorus), delay, depth, rate. */
const ROW = (atk, dec, sus, rel, amp, lp, hp, k, wet, delay, depth, rate) => ({
  atk,
  dec,
  sus,
  rel,
  amp,
  lp,
  hp,
  k,
  wet,
  delay,
  depth,
  rate,
});
export const CHORD_KINDS = {
  pad: ROW(0.03, 0.12, 0.72, 0.18, 0.2, 1600, 70, 6.2, 0.16, 0.022, 0.006, 0.18),
  organ: ROW(0.006, 0.02, 0.92, 0.08, 0.19, 2800, 60, 4.6, 0.1, 0.02, 0.0035, 0.3),
  epiano: ROW(0.01, 0.09, 0.58, 0.12, 0.17, 2600, 80, 5.6, 0.14, 0.018, 0.0045, 0.33),
  clav: ROW(0.004, 0.05, 0.38, 0.08, 0.15, 3400, 120, 6.8, 0.06, 0.014, 0.003, 0.4),
  piano: ROW(0.003, 0.07, 0.22, 0.1, 0.14, 4200, 90, 5.2, 0, 0.018, 0.004, 0.25),
  guitar: ROW(0.007, 0.07, 0.52, 0.14, 0.16, 3600, 90, 7.2, 0.06, 0.016, 0.0035, 0.27),
};
const OTHER_KIND = ROW(0.01, 0.06, 0.55, 0.1, 0.18, 2200, 60, 6.0, 0, 0.018, 0.004, 0.25);

/** First and second oscillator [type, detune cents] and the second's gain. */
export const CHORD_OSC_PAIRS = {
  organ: [['square', 0], ['sine', -7], 0.35],
  epiano: [['triangle', 0], ['sine', 6], 0.42],
  clav: [['sawtooth', 0], ['square', -4], 0.28],
  piano: [['triangle', 0], ['sine', -3], 0.3],
  guitar: [['sawtooth', 0], ['sawtooth', -7], 0.38],
};
const PAD_PAIR = [['sawtooth', 6], ['sawtooth', -6], 0.55];

export const chordOscPair = (kind) => CHORD_OSC_PAIRS[kind] ?? PAD_PAIR;

/** Style nudges by the song's family, first match wins. */
const FAMILY_NUDGES = [
  [['LOFI'], (r) => ({ ...r, lp: Math.max(900, r.lp * 0.8), wet: Math.max(r.wet, 0.14), k: Math.max(r.k, 5.6) })],
  [
    ['JAZZ'],
    (r, kind) => ({
      ...r,
      lp: Math.max(1200, r.lp * 0.9),
      wet: kind === 'epiano' || kind === 'organ' ? Math.max(r.wet, 0.14) : r.wet,
    }),
  ],
  [['EDM', 'TRANCE', 'HOUSE'], (r) => ({ ...r, lp: Math.min(5200, r.lp * 1.18), wet: Math.min(r.wet, 0.12) })],
  [['REGGAE'], (r) => ({ ...r, lp: Math.max(1100, r.lp * 0.85), wet: Math.min(r.wet, 0.1) })],
  [
    ['CINEM', 'AMBIENT', 'ORCH', 'CLASS'],
    (r) => ({ ...r, rel: Math.min(0.26, r.rel * 1.25), wet: Math.max(r.wet, 0.18), lp: Math.max(900, r.lp * 0.85) }),
  ],
];

/** The kind's settings after the family nudge. */
export function chordKindParams(kind, aiCfg) {
  const row = CHORD_KINDS[kind] ?? OTHER_KIND;
  const family = String(aiCfg?.family ?? '').toUpperCase();
  const nudge = FAMILY_NUDGES.find(([words]) => words.some((w) => family.includes(w)));
  return nudge ? nudge[1](row, kind) : { ...row };
}

const INSTRUMENT_RULES = [
  [['organ'], 'organ'],
  [['clav'], 'clav'],
  [['epiano', 'rhodes', 'electric_piano'], 'epiano'],
  [['piano'], 'piano'],
  [['string'], 'pad'],
  [['pad', 'synth', 'choir'], 'pad'],
  [['guitar'], 'guitar'],
];
const inRange = (p, lo, hi) => p >= lo && p <= hi;
const NAME_RULES = [
  [(n, p) => n.includes('organ') || inRange(p, 16, 19), 'organ'],
  [(n, p) => n.includes('clav') || p === 7, 'clav'],
  [(n, p) => n.includes('piano') || n.includes('keys') || inRange(p, 0, 3), 'piano'],
  [(n, p) => inRange(p, 4, 6) || n.includes('epiano') || n.includes('rhodes'), 'epiano'],
  [(n, p) => ['pad', 'string', 'choir'].some((w) => n.includes(w)) || [48, 52, 88, 89].includes(p), 'pad'],
  [(n, p) => n.includes('guitar') || inRange(p, 24, 31), 'guitar'],
];

export function __tvPickChordKind(nameLower, prog, aiCfg) {
  try {
    const inst = String(aiCfg?.chordInstrument ?? '').toLowerCase();
    if (inst) {
      const hit = INSTRUMENT_RULES.find(([words]) => words.some((w) => inst.includes(w)));
      if (hit) return hit[1];
    }
    const name = String(nameLower ?? '').toLowerCase();
    const p = Number.isFinite(Number(prog)) && prog !== null ? Number(prog) : -1;
    const rule = NAME_RULES.find(([test]) => test(name, p));
    return rule ? rule[1] : 'pad';
  } catch (error) {
    report('chord kind', error);
    return 'pad';
  }
}
