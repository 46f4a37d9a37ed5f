// What the best-scores dropdown shows for one piece: a row per difficulty with its colour theme, grade and points
// texts, five stars and the tier message; and the colours of a multiplier pop.
import { LEVELS, LEVEL_LABELS } from './best_store.js';
import { cycleState } from './grade_math.js';

const NEUTRAL = { rgb: '126,140,164', a: '#c2cee0', b: '#5d6a81' };
const SHOWN_GRADE = 0.04;

/** The colours of a best grade: neutral at 0.01 or less, else the bar's tier of grade / 10. */
export function bestTheme(grade) {
  if (!(grade > 0.01)) return NEUTRAL;
  const { rgb, a, b } = cycleState(grade / 10);
  return { rgb, a, b };
}

/** Fill of each of five stars, in percent with one decimal, for a completed record's grade. */
export function starFills(grade, completed) {
  const total = completed ? (5 * grade) / 10 : 0;
  return Array.from({ length: 5 }, (_, i) => {
    const f = Math.min(1, Math.max(0, total - i));
    return { fill: `${(f * 100).toFixed(1)}%`, filled: f > 0.001 };
  });
}

function pointsText(rec) {
  if (rec.bestPoints > 0) return `${rec.bestPoints} pts`;
  return rec.completed ? 'Completed' : 'Not completed';
}

/** Rows for the easy, normal and hard records of `bucket` (none: empty records); `current` marks a level. */
export function bestRows(bucket, current) {
  return LEVELS.map((level) => {
    const rec = bucket?.scores?.[level] ?? { bestGrade: 0, bestPoints: 0, completed: false };
    const shown = rec.bestGrade > SHOWN_GRADE;
    return {
      level,
      label: LEVEL_LABELS[level],
      current: level === current,
      theme: bestTheme(rec.bestGrade),
      gradeText: shown ? `${rec.bestGrade.toFixed(1)} / 10` : '—',
      pointsText: pointsText(rec),
      stars: starFills(rec.bestGrade, rec.completed),
      message: rec.completed || shown ? cycleState(rec.bestGrade / 10).message : '',
    };
  });
}

const MULT_POPS = [
  { mult: 2.0, rgb: '152,238,255', rgb2: '214,138,255', color: 'rgba(245,251,255,0.99)', glow: 1.95, scale: 1.12 },
  { mult: 1.75, rgb: '144,226,255', rgb2: '190,134,255', color: 'rgba(242,249,255,0.99)', glow: 1.72, scale: 1.08 },
  { mult: 1.5, rgb: '138,214,255', rgb2: '164,132,255', color: 'rgba(239,247,255,0.99)', glow: 1.48, scale: 1.05 },
  { mult: 1.25, rgb: '132,202,255', rgb2: '142,128,255', color: 'rgba(236,245,255,0.98)', glow: 1.28, scale: 1.02 },
  { mult: 1.1, rgb: '126,190,255', rgb2: '132,126,255', color: 'rgba(232,242,255,0.97)', glow: 1.12, scale: 1.0 },
];

/** Text and custom properties of the multiplier pop; `fillPct` is the fill's edge in percent. */
export function multiplierPop(mult, glow, fillPct) {
  const row = MULT_POPS.find((r) => mult >= r.mult - 0.0001) ?? MULT_POPS[MULT_POPS.length - 1];
  return {
    text: `x${mult.toFixed(2)}`,
    left: `${Math.min(92, Math.max(8, fillPct)).toFixed(2)}%`,
    props: {
      '--tvPopRgb': row.rgb,
      '--tvPopRgb2': row.rgb2,
      '--tvPopColor': row.color,
      '--tvPopGlow': String(row.glow),
      '--tvPopScale': String(row.scale),
      '--tvPopTier': String(Math.max(1, glow)),
    },
  };
}
