// The pattern bank as the current style plays it: style, rhythm cells, template weights and choice, templated moves.
import { HOOK_STYLE_BONUS, PATTERN_BANK } from './data/bank.js';
import { PULSE_SETS } from './data/pulse_sets.js';
import { clamp, fnv1a, hasWord, mulberry32 } from './deps.js';
import { moveScaleSteps, nearestChordTonePitch, nearestScalePitch, wrapLead } from './register.js';
import { familySet } from './style.js';
import { startsWithAny } from './util.js';
import { report } from '../../core/report.js';

const STYLE_RULES = [
  ['arabic', (f, p) => f === 'WORLD_ARABIC' || p.startsWith('Arabic_')],
  ['indian', (f, p) => f === 'WORLD_INDIAN' || p.startsWith('Indian_')],
  [
    'eastern',
    (f, p) =>
      familySet('WORLD_BALKAN WORLD_SLAVIC WORLD_KLEZMER').has(f) ||
      startsWithAny(p, ['Balkan_', 'Slavic_', 'Klezmer_']),
  ],
  ['classical', (f, p) => f === 'CLASSICAL' || p.startsWith('Classical_')],
  [
    'cinematic',
    (f, p) => f === 'CINEMATIC_SCORE' || f === 'AMBIENT_PAD' || startsWithAny(p, ['Cinematic_', 'Horror_', 'Ambient_']),
  ],
  ['reggae', (f, p, n) => f === 'REGGAE_ONE_DROP' || hasWord(n, 'reggae') || p === 'Ska' || p === 'Dub'],
  ['urban', (f) => f === 'HIPHOP_BOOMBAP' || f === 'TRAP_HALFTIME'],
  ['electro', (f) => familySet('TRANCE EDM_HOUSE_TECHNO DISCO_4OTF BREAKBEAT DNB DUBSTEP').has(f)],
  [
    'pop',
    (f, p) =>
      f === 'POP_MAINSTREAM' || f === 'POP_SYNTH' || ['Pop_90s_Variety', 'Synthpop_80s', 'Eurodance_90s'].includes(p),
  ],
  ['funksoul', (f) => familySet('FUNK RNB LOFI JAZZ_FUSION').has(f)],
  ['jazz', (f, p) => f.startsWith('JAZZ') || p.startsWith('Jazz_')],
  ['blues', (f, p, n) => f === 'ROCK_SHUFFLE' || p.startsWith('Blues_') || hasWord(n, 'blues')],
  [
    'rock',
    (f, p) =>
      startsWithAny(f, ['ROCK', 'METAL', 'PUNK']) ||
      p.startsWith('Rock_') ||
      p === 'Arena_Rock_80s' ||
      p === 'Alternative_Rock_90s',
  ],
];

export function leadPatternStyleId(cfg) {
  try {
    const f = cfg.family ?? '';
    const p = cfg.preset ?? '';
    const n = cfg.norm ?? '';
    return STYLE_RULES.find(([, test]) => test(f, p, n))?.[0] ?? 'default';
  } catch (error) {
    report('lead pattern style', error);
    return 'default';
  }
}

export const leadPatternPulseSet = (styleId) => PULSE_SETS[styleId] ?? PULSE_SETS.default;

export function leadPatternBank(S) {
  const set = leadPatternPulseSet(S.patternStyle);
  return PATTERN_BANK.map((tpl) => {
    const [rhA, rhB, rhCad] = set[tpl.pulse];
    return {
      ...tpl,
      contour: [...tpl.contour],
      motifSlots: [...tpl.motifSlots],
      rhA: [...rhA],
      rhB: [...rhB],
      rhCad: [...rhCad],
    };
  });
}

/** How strongly the static bank shapes this lead. */
export function staticPatternInfluence(cfg) {
  let v = 0.74;
  if (cfg.family === 'CLASSICAL') v -= 0.04;
  if (cfg.family === 'AMBIENT_PAD') v -= 0.06;
  return clamp(v, 0.12, 0.82);
}

const MOODS = [
  {
    words: ['ballad', 'slow', 'ambient', 'suspense', 'ghazal', 'drone'],
    presets: ['Ballad', 'Ambient', 'Suspense', 'RagaDrone', 'Ghazal'],
    plus: [['modal_wave', 'desc_answer', 'pedal_hook'], 0.55],
    minus: [['anthem_rise', 'octave_tag'], 0.22],
  },
  {
    words: ['bebop', 'hardbop', 'gypsy', 'balkan', 'dabke', 'rai', 'funk', 'fusion'],
    presets: ['Bebop', 'HardBop', 'Gypsy', 'Balkan', 'Dabke', 'Rai', 'Funk', 'Fusion'],
    plus: [['turn_around', 'climb_release', 'swing_lick'], 0.35],
  },
  {
    words: ['arena', '80s', 'anthem', 'epic', 'eurodance', 'trance'],
    presets: ['Arena_Rock_80s', 'Synthpop_80s', 'Eurodance_90s', 'Cinematic_Epic'],
    plus: [['anthem_rise', 'octave_tag', 'sync_pop'], 0.38],
  },
];

const MOTIF_STYLE_BONUS = {
  jazz: [['swing_lick', 'turn_around'], 0.5],
  blues: [['riff_bounce', 'desc_answer'], 0.52],
  rock: [['riff_bounce', 'anthem_rise', 'octave_tag'], 0.5],
};

const bonus = (entry, id) => (entry && entry[0].includes(id) ? entry[1] : 0);

export function leadTemplateWeight(S, tpl, kind, meta = {}) {
  try {
    const id = tpl.id;
    let w = 1.0;
    if (kind === 'hook') {
      if (meta.chorus && ['anthem_rise', 'sync_pop', 'pedal_hook'].includes(id)) w += 0.5;
      w += bonus(HOOK_STYLE_BONUS[S.patternStyle], id);
    } else {
      if (meta.soloFlag && ['riff_bounce', 'turn_around', 'climb_release', 'swing_lick'].includes(id)) w += 0.4;
      w += bonus(MOTIF_STYLE_BONUS[S.patternStyle], id);
    }
    const norm = String(S.cfg.norm ?? '').toLowerCase();
    const preset = String(S.cfg.preset ?? '');
    for (const mood of MOODS) {
      if (!mood.words.some((x) => norm.includes(x)) && !mood.presets.some((x) => preset.includes(x))) continue;
      w += bonus(mood.plus, id) - bonus(mood.minus, id);
    }
    return Math.max(0.05, w);
  } catch (error) {
    report('lead template weight', error);
    return 1;
  }
}

/** One template by weight, from a generator of its own (nothing is drawn from the lead's generator). */
export function chooseLeadPatternTemplate(S, kind, meta = {}) {
  try {
    const k = kind || 'hook';
    const salt =
      `leadPattern|${S.patternStyle}|${S.cfg.preset ?? ''}|${S.seed}|${k}|${meta.startBar ?? 0}|` +
      `${meta.chorus ? 1 : 0}|${meta.soloFlag ? 1 : 0}`;
    const r = mulberry32(fnv1a(salt))();
    const bank = leadPatternBank(S);
    const weights = bank.map((tpl) => leadTemplateWeight(S, tpl, k, meta));
    const total = weights.reduce((a, b) => a + b, 0);
    let acc = 0;
    for (let i = 0; i < bank.length; i += 1) {
      acc += weights[i];
      if (acc >= r * total) return bank[i];
    }
    return bank[bank.length - 1];
  } catch (error) {
    report('lead template choice', error);
    return null;
  }
}

/** The next pitch of a templated line: contour steps along the scale, limited leaps, chord tones on strong beats. */
export function patternMovePitch(S, prevPitch, contourStep, chordPCs, strongBeat, tpl) {
  const from = prevPitch ?? Math.round((S.range.min + S.range.max) / 2);
  try {
    let n = moveScaleSteps(S, from, contourStep);
    const limit = tpl && (tpl.id === 'octave_tag' || tpl.id === 'anthem_rise') ? 12 : 7;
    if (Math.abs(n - from) > limit) {
      const dir = contourStep >= 0 ? 1 : -1;
      n = moveScaleSteps(S, from, dir * Math.max(1, Math.floor(limit / 2)));
    }
    if (strongBeat) n = nearestChordTonePitch(S, n, chordPCs);
    return wrapLead(S, n);
  } catch (error) {
    report('lead pattern move', error);
    return nearestScalePitch(S, from);
  }
}
