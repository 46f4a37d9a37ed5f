// Rhythm cells of each pulse per pattern style: main / answer / cadence, as eighth-note slots 0..7 of a bar.
// A style lists only the pulses where it differs from the default set; a key naming several pulses applies to each.

const DEFAULT_SET = {
  push: '0,1,3,4,6 / 0,2,3,5 / 0,2,4',
  riff: '0,2,3,4,6 / 0,2,4,6 / 0,4',
  laid: '0,2,4,6 / 0,3,5 / 0,4',
  sync: '0,1,3,5,6 / 0,3,4,6 / 0,4',
  swing: '0,2,4,5,7 / 0,3,5,7 / 0,3,5',
  open: '0,2,4,6 / 0,4,6 / 0,4',
  pedal: '0,2,4,6 / 0,4,6 / 0,4',
  climb: '0,1,3,4,6 / 0,2,4,6 / 0,2,4',
  turn: '0,2,3,5,6 / 0,3,5 / 0,4',
};

const CINEMATIC = {
  'push riff sync climb': '0,2,4,6 / 0,4,6 / 0,4',
  'laid swing open pedal turn': '0,2,4 / 0,4 / 0,4',
};

const STYLE_CHANGES = {
  rock: { riff: '0,2,3,4,6 / 0,1,3,5 / 0,4', swing: '0,2,4,6 / 0,3,5 / 0,4' },
  blues: {
    'push climb': '0,2,3,5,6 / 0,3,5,6 / 0,2,4',
    riff: '0,2,3,4,6 / 0,3,5 / 0,4',
    sync: '0,2,3,5,6 / 0,3,5 / 0,4',
    swing: '0,2,3,5,6 / 0,3,5,7 / 0,3,5',
  },
  jazz: {
    'push climb': '0,2,4,5,7 / 0,3,5,7 / 0,3,5',
    riff: '0,2,4,6 / 0,3,5,7 / 0,3,5',
    laid: '0,2,5,7 / 0,4,7 / 0,4',
    'sync turn': '0,2,3,5,7 / 0,3,5,7 / 0,3,5',
  },
  funksoul: {
    'push swing': '0,2,4,6 / 0,3,5 / 0,4',
    riff: '0,1,3,5,6 / 0,3,5 / 0,4',
    laid: '0,2,4,6 / 0,4,6 / 0,4',
    climb: '0,1,3,5,6 / 0,2,4,6 / 0,2,4',
  },
  pop: {
    push: '0,1,3,4,6 / 0,2,4,6 / 0,4',
    'riff swing': '0,2,4,6 / 0,3,5 / 0,4',
    laid: '0,2,4,6 / 0,4,6 / 0,4',
  },
  urban: {
    'push climb turn': '0,2,4,6 / 0,4,6 / 0,4',
    riff: '0,2,4,6 / 0,3,5 / 0,4',
    'laid swing open': '0,2,4,6 / 0,4 / 0,4',
    sync: '0,3,4,6 / 0,3,5 / 0,4',
  },
  electro: {
    push: '0,2,4,6 / 0,2,4,6 / 0,4',
    'riff swing': '0,2,4,6 / 0,3,5 / 0,4',
    laid: '0,2,4,6 / 0,4,6 / 0,4',
  },
  reggae: {
    push: '1,3,5,7 / 1,4,7 / 1,5',
    'riff climb': '1,3,5,7 / 1,4,6 / 1,5',
    'laid swing open pedal': '1,3,5,7 / 1,5,7 / 1,5',
    'sync turn': '1,3,4,6 / 1,4,6 / 1,5',
  },
  arabic: {
    push: '0,2,3,5,6 / 0,3,5,7 / 0,2,4',
    riff: '0,1,3,5,6 / 0,3,5,7 / 0,4',
    laid: '0,2,4,6 / 0,3,6 / 0,4',
    'sync turn': '0,2,3,5,7 / 0,3,5,7 / 0,3,5',
    'swing climb': '0,2,3,5,6 / 0,3,5,7 / 0,3,5',
  },
  eastern: {
    push: '0,2,4,6 / 0,3,5,7 / 0,2,4',
    riff: '0,1,3,5,6 / 0,3,5,7 / 0,4',
    laid: '0,2,4,6 / 0,4,6 / 0,4',
    'sync turn': '0,2,3,5,7 / 0,3,5,7 / 0,3,5',
    'swing climb': '0,2,4,6 / 0,3,5,7 / 0,3,5',
  },
  indian: {
    'push swing climb turn': '0,2,4,6 / 0,4,6 / 0,4',
    riff: '0,2,3,5,6 / 0,3,5 / 0,4',
    laid: '0,2,4,6 / 0,4 / 0,4',
    sync: '0,2,4,5,7 / 0,3,5,7 / 0,4',
  },
  cinematic: CINEMATIC,
  classical: CINEMATIC,
};

const parseCells = (text) => text.split('/').map((cell) => cell.trim().split(',').map(Number));

function expand(changes) {
  const out = {};
  for (const [pulses, text] of Object.entries(changes)) {
    for (const pulse of pulses.split(' ')) out[pulse] = parseCells(text);
  }
  return out;
}

const DEFAULT_CELLS = expand(DEFAULT_SET);

export const PULSE_SETS = Object.freeze(
  Object.fromEntries([
    ['default', DEFAULT_CELLS],
    ...Object.entries(STYLE_CHANGES).map(([style, changes]) => [style, { ...DEFAULT_CELLS, ...expand(changes) }]),
  ]),
);
