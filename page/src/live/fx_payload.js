// What one score pop-up shows, built from the score card's previous and current state, and how pop-ups stack.
import { hudNumber } from './grade_math.js';

export const MAX_STACK = 2;
export const LIFE_MS = 1180;
export const EXIT_MS = 220;

/** The card's state as the pop-ups read it. */
export function readHudState(doc) {
  const score = doc.getElementById('tvMidiHudScore');
  const result = doc.getElementById('tvMidiHudResult');
  const combo = doc.getElementById('tvMidiHudCombo');
  if (!score || !result || !combo) return null;
  return {
    score: hudNumber(score.textContent),
    result: String(result.textContent ?? '').trim() || '—',
    combo: hudNumber(combo.textContent),
    seq: hudNumber(result.getAttribute('data-tv-feedback-seq')),
    note: String(result.getAttribute('data-tv-feedback-note') ?? ''),
  };
}

export const hudKey = (s) => [s.score, s.result, s.combo, s.seq].join('|');

const KICKERS = [
  [20, 'UNSTOPPABLE'],
  [12, 'HOT STREAK'],
  [8, 'RISING FIRE'],
  [5, 'NICE STREAK'],
];
const kickerFor = (combo) => KICKERS.find(([min]) => combo >= min)?.[1] ?? '';
const comboLine = (combo, alone) => (combo >= 2 ? `COMBO x${combo}` : alone);

/** Rows of the scoring words: class, main word, the points shown when the delta is not positive, the lone line. */
const SCORING_ROWS = {
  Perfect: ['is-perfect', 'PERFECT!!', 10, 'ON TIME'],
  Good: ['is-good', 'GOOD!', 5, 'NICE'],
  Late: ['is-late', 'LATE', 2, 'KEEP GOING'],
};

export function buildFxPayload(cur, prev) {
  if (!cur || cur.result === '—' || !cur.result) return null;
  const row = SCORING_ROWS[cur.result];
  if (row) {
    const delta = Number.isFinite(cur.score) && Number.isFinite(prev?.score) ? cur.score - prev.score : 0;
    return {
      cls: row[0],
      main: row[1],
      points: `+${delta > 0 ? delta : row[2]}`,
      sub: comboLine(cur.combo, row[3]),
      kicker: kickerFor(cur.combo),
      note: cur.note,
    };
  }
  if (cur.result === 'Too Soon') {
    return { cls: 'is-early', main: 'TOO SOON', points: '', sub: 'WAIT FOR IT', kicker: '', note: cur.note };
  }
  if (cur.result === 'Miss') {
    const was = prev?.combo ?? 0;
    return {
      cls: 'is-miss',
      main: 'MISS',
      points: '',
      sub: was >= 2 ? 'COMBO RESET' : 'TRY AGAIN',
      kicker: was >= 8 ? 'STREAK LOST' : '',
      note: cur.note,
    };
  }
  return null;
}

/** Offset, stacking level and opacity of n stacked pop-ups, oldest first. */
export function stackLayout(n) {
  return Array.from({ length: n }, (_, i) => {
    const newer = n - 1 - i;
    return { offsetPx: -56 * newer, z: 100 + i, opacity: Math.max(0.26, 1 - 0.22 * newer).toFixed(3) };
  });
}
