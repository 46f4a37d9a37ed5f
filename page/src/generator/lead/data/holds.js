// Chances of holding a lead note over 2, 3, 4, 6 and 8 grid slots, by family (base row for any other family).

export const HOLD_BASE = Object.freeze([0.18, 0.06, 0.02, 0.007, 0.003]);

const ROWS = [
  ['AMBIENT_PAD CINEMATIC_SCORE', [0.3, 0.14, 0.07, 0.03, 0.018]],
  ['LOFI RNB HIPHOP_BOOMBAP TRAP_HALFTIME', [0.24, 0.1, 0.045, 0.016, 0.008]],
  [
    'POP_MAINSTREAM POP_SYNTH DISCO_4OTF EDM_HOUSE_TECHNO TRANCE BREAKBEAT DNB DUBSTEP',
    [0.2, 0.075, 0.032, 0.01, 0.004],
  ],
  ['CLASSICAL', [0.24, 0.11, 0.055, 0.022, 0.01]],
  ['ROCK_STRAIGHT ROCK_SHUFFLE', [0.18, 0.07, 0.028, 0.01, 0.004]],
];

export const HOLD_BY_FAMILY = Object.freeze(
  Object.fromEntries(ROWS.flatMap(([families, row]) => families.split(' ').map((f) => [f, Object.freeze(row)]))),
);

export const HOLD_WORLD = Object.freeze([0.22, 0.09, 0.04, 0.015, 0.006]);
