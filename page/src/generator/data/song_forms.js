// Song templates of the long "song" form (plans for 48, 64, 96 and 128 bars) and the progression loops.

const plan = (text) =>
  Object.freeze(
    text.split(', ').map((seg) => {
      const [role, bars] = seg.split(' ');
      return Object.freeze({ role, bars: Number(bars) });
    }),
  );

const template = (id, label, plans) =>
  Object.freeze({
    id,
    label,
    plans: Object.freeze(Object.fromEntries(Object.entries(plans).map(([len, text]) => [len, plan(text)]))),
  });

export const __SONG_TEMPLATES = Object.freeze([
  template('std', 'Standard', {
    48: 'intro 4, verse 8, chorus 4, verse 8, chorus 4, bridge 4, solo 8, chorus 4, outro 4',
    64: 'intro 4, verse 8, chorus 8, verse 8, chorus 8, bridge 4, solo 12, chorus 8, outro 4',
    96: 'intro 4, verse 12, chorus 12, verse 12, chorus 12, bridge 12, solo 16, chorus 12, outro 4',
    128: 'intro 4, verse 16, chorus 16, verse 16, chorus 16, bridge 16, solo 24, chorus 16, outro 4',
  }),
  template('early_solo', 'Solo earlier', {
    48: 'intro 4, verse 8, chorus 4, verse 8, bridge 4, solo 8, chorus 8, outro 4',
    64: 'intro 4, verse 8, chorus 8, verse 8, bridge 4, solo 12, chorus 16, outro 4',
    96: 'intro 4, verse 12, chorus 12, verse 12, bridge 8, solo 16, bridge 4, chorus 24, outro 4',
    128: 'intro 4, verse 16, chorus 16, verse 16, chorus 16, solo 24, chorus 16, outro 4',
  }),
  template('double_verse', 'Double verse', {
    48: 'intro 4, verse 8, verse 4, chorus 4, verse 8, chorus 4, solo 8, chorus 4, outro 4',
    64: 'intro 4, verse 8, verse 4, chorus 8, verse 8, chorus 8, solo 12, chorus 8, outro 4',
    96: 'intro 4, verse 12, verse 4, chorus 12, verse 12, chorus 12, solo 16, chorus 12, outro 4',
    128: 'intro 4, verse 16, verse 8, chorus 16, verse 16, chorus 16, bridge 16, solo 16, chorus 16, outro 4',
  }),
  template('prechorus', 'Prechorus build', {
    48: 'intro 4, verse 8, bridge 4, chorus 4, verse 8, bridge 4, chorus 4, solo 4, chorus 4, outro 4',
    64: 'intro 4, verse 8, bridge 4, chorus 8, verse 8, bridge 4, chorus 8, solo 8, chorus 8, outro 4',
    96: 'intro 4, verse 12, bridge 4, chorus 12, verse 12, bridge 4, chorus 12, bridge 4, solo 16, chorus 12, outro 4',
    128: 'intro 4, verse 16, bridge 8, chorus 16, verse 16, bridge 8, chorus 16, solo 24, chorus 16, outro 4',
  }),
  template('breakdown_after_solo', 'Breakdown after solo', {
    48: 'intro 4, verse 8, chorus 4, verse 8, chorus 4, solo 8, bridge 4, chorus 4, outro 4',
    64: 'intro 4, verse 8, chorus 8, verse 8, chorus 8, solo 12, bridge 4, chorus 8, outro 4',
    96: 'intro 4, verse 12, chorus 12, verse 12, chorus 12, solo 16, bridge 12, chorus 12, outro 4',
    128: 'intro 4, verse 16, chorus 16, verse 16, chorus 16, solo 24, bridge 16, chorus 16, outro 4',
  }),
  template('tag_final', 'Final tag', {
    48: 'intro 4, verse 8, chorus 4, verse 8, chorus 4, solo 8, chorus 4, chorus 4, outro 4',
    64: 'intro 4, verse 8, chorus 8, verse 8, chorus 8, bridge 4, solo 8, chorus 8, chorus 4, outro 4',
    96: 'intro 4, verse 12, chorus 12, verse 12, chorus 12, bridge 8, solo 16, chorus 12, chorus 4, outro 4',
    128: 'intro 4, verse 16, chorus 16, verse 16, chorus 16, bridge 16, solo 16, chorus 16, chorus 8, outro 4',
  }),
]);

export const TWELVE_BAR_BLUES = Object.freeze([1, 1, 1, 1, 4, 4, 1, 1, 5, 4, 1, 5]);

/**
 * Fixed loops of some families: [family, condition, loop]; a condition lists word tests on the prompt
 * (`words`), presets (`presets`) and a second group of words that must also hold (`andWords`); none means always.
 */
export const FIXED_LOOPS = [
  ['WORLD_ARABIC', { words: ['baladi'] }, [1, 1, 7, 7]],
  ['WORLD_ARABIC', null, [1, 7, 6, 7]],
  ['WORLD_BALKAN', { words: ['sirba', 'cocek', 'čoček', 'kolo', 'rachenitsa'] }, [1, 7, 6, 7]],
  ['WORLD_BALKAN', null, [1, 4, 5, 1]],
  [
    'WORLD_SLAVIC',
    {
      presets: ['Slavic_RussianFolk'],
      words: ['russian', 'balalaika'],
      andWords: ['ballad', 'slow', 'lament', 'duma'],
    },
    [1, 7, 1, 5],
  ],
  ['WORLD_SLAVIC', { presets: ['Slavic_RussianFolk'], words: ['russian', 'balalaika'] }, [1, 7, 6, 7]],
  ['WORLD_SLAVIC', null, [1, 5, 1, 5]],
  ['WORLD_INDIAN', { words: ['raga', 'drone'] }, [1, 1, 1, 1]],
  ['WORLD_INDIAN', { words: ['ghazal'] }, [1, 6, 4, 5]],
  ['WORLD_INDIAN', { words: ['bhangra'] }, [1, 5, 6, 4]],
  ['WORLD_INDIAN', null, [1, 6, 4, 5]],
  ['WORLD_KLEZMER', { words: ['hora'] }, [1, 4, 5, 1]],
  ['WORLD_KLEZMER', null, [1, 7, 1, 5]],
  ['CLASSICAL', { words: ['baroque', 'fugue', 'harpsichord', 'bach', 'vivaldi', 'handel'] }, [1, 4, 7, 3, 6, 2, 5, 1]],
  ['CLASSICAL', { words: ['impressionist', 'debussy', 'ravel'] }, [1, 4, 2, 5]],
  ['CLASSICAL', { words: ['minimal', 'minimalism', 'minimalist', 'glass', 'reich'] }, [1, 1, 6, 6, 4, 4, 5, 5]],
  ['CLASSICAL', { words: ['romantic', 'chopin', 'liszt', 'tchaikovsky', 'brahms'] }, [1, 6, 4, 5]],
  ['CLASSICAL', null, [1, 4, 5, 1]],
  ['JAZZ_SWING', { words: ['bebop', 'hard bop', 'hardbop'] }, [2, 5, 1, 6]],
  ['JAZZ_SWING', { words: ['ballad'] }, [1, 6, 2, 5]],
  ['JAZZ_SWING', { words: ['dixieland', 'new orleans', 'neworleans', 'ragtime', 'stride'] }, [1, 1, 4, 5]],
  ['JAZZ_SWING', { words: ['gypsy', 'manouche'] }, [1, 6, 2, 5]],
  ['JAZZ_SWING', null, [2, 5, 1, 6]],
  ['JAZZ_LATIN', { words: ['bossa'] }, [2, 5, 1, 6]],
  [
    'JAZZ_LATIN',
    { words: ['samba', 'afro cuban', 'afro-cuban', 'afrocuban', 'cuban', 'mambo', 'salsa'] },
    [1, 4, 2, 5],
  ],
  ['JAZZ_LATIN', null, [2, 5, 1, 6]],
  ['JAZZ_MODAL', null, [1, 1, 1, 1]],
  ['JAZZ_FUSION', { words: ['funk'] }, [1, 4, 1, 5]],
  ['JAZZ_FUSION', null, [2, 5, 1, 6]],
];

/** One-draw loop choices: [minor loops, major loops]. */
export const AMBIENT_LOOPS = [
  [
    [1, 1, 6, 6],
    [1, 4, 1, 4],
    [1, 1, 1, 1],
  ],
  [
    [1, 1, 4, 4],
    [1, 5, 6, 4],
    [1, 1, 1, 1],
  ],
];
export const WESTERN_LOOPS = [
  [1, 4, 5, 1],
  [1, 5, 4, 1],
  [1, 1, 4, 5],
  [1, 4, 1, 5],
];
export const CINEMATIC_HORROR_LOOP = [1, 2, 1, 2];
export const CINEMATIC_EPIC_LOOPS = [
  [
    [1, 6, 3, 7],
    [1, 7, 6, 7],
    [6, 7, 1, 1],
  ],
  [
    [1, 5, 6, 4],
    [1, 4, 5, 1],
    [6, 4, 1, 5],
  ],
];
export const CINEMATIC_LOOPS = [
  [
    [1, 6, 4, 7],
    [1, 4, 6, 5],
    [1, 1, 6, 4],
  ],
  [
    [1, 5, 6, 4],
    [1, 4, 1, 5],
    [1, 1, 4, 5],
  ],
];

const MAJOR_GENERIC = [
  [1, 5, 6, 4],
  [1, 6, 4, 5],
  [1, 4, 5, 4],
  [6, 4, 1, 5],
  [1, 4, 6, 5],
  [1, 5, 4, 1],
  [6, 5, 4, 5],
];
const MINOR_GENERIC = [
  [1, 6, 3, 7],
  [1, 7, 6, 7],
  [1, 4, 7, 3],
  [6, 7, 1, 1],
  [1, 6, 7, 7],
  [1, 3, 7, 6],
  [1, 4, 6, 5],
];

export const LOOP_POOLS = {
  majorGeneric: MAJOR_GENERIC,
  minorGeneric: MINOR_GENERIC,
  rockMajor: [...MAJOR_GENERIC, [1, 4, 1, 5], [1, 5, 6, 5]],
  rockMinor: [...MINOR_GENERIC, [1, 7, 6, 6], [1, 6, 4, 7]],
  popMajor: [...MAJOR_GENERIC, [1, 6, 2, 5], [1, 2, 5, 1]],
  popMinor: [...MINOR_GENERIC, [6, 4, 1, 5], [1, 6, 4, 5]],
  hipHopMinor: [...MINOR_GENERIC, [1, 1, 6, 7], [1, 6, 1, 7]],
  funkMinor: [...MINOR_GENERIC, [1, 4, 1, 5], [1, 1, 4, 5]],
  reggaeMajor: [...MAJOR_GENERIC, [1, 1, 5, 5], [1, 4, 1, 5]],
  metalMinor: [
    [1, 7, 6, 6],
    [1, 6, 7, 7],
    [1, 1, 7, 6],
    [6, 7, 1, 1],
    [1, 4, 7, 6],
  ],
  punkMajor: [
    [1, 4, 5, 4],
    [1, 5, 6, 4],
    [1, 4, 5, 1],
  ],
  drumAndBass: [
    [1, 6, 3, 7],
    [6, 7, 1, 1],
    [1, 4, 6, 5],
  ],
  trance: [
    [1, 5, 6, 4],
    [6, 4, 1, 5],
    [1, 1, 6, 4],
  ],
  lofi: [
    [1, 4, 6, 5],
    [1, 6, 4, 5],
    [6, 4, 1, 5],
  ],
  rnb: [
    [6, 4, 1, 5],
    [1, 4, 6, 5],
    [1, 6, 4, 5],
  ],
};

/** Pool by family: [minor-mode pool, major-mode pool]; other families use the generic pools. */
export const FAMILY_POOLS = {
  METAL: ['metalMinor', 'rockMajor'],
  PUNK: ['rockMinor', 'punkMajor'],
  ROCK_STRAIGHT: ['rockMinor', 'rockMajor'],
  ROCK_SHUFFLE: ['rockMinor', 'rockMajor'],
  POP_MAINSTREAM: ['popMinor', 'popMajor'],
  POP_SYNTH: ['popMinor', 'popMajor'],
  DISCO_4OTF: ['popMinor', 'popMajor'],
  EDM_HOUSE_TECHNO: ['popMinor', 'popMajor'],
  BREAKBEAT: ['popMinor', 'popMajor'],
  REGGAE_ONE_DROP: ['popMinor', 'reggaeMajor'],
  DNB: ['drumAndBass', 'drumAndBass'],
  DUBSTEP: ['hipHopMinor', 'hipHopMinor'],
  TRANCE: ['trance', 'trance'],
  LOFI: ['lofi', 'lofi'],
  RNB: ['rnb', 'rnb'],
  HIPHOP_BOOMBAP: ['hipHopMinor', 'hipHopMinor'],
  TRAP_HALFTIME: ['hipHopMinor', 'hipHopMinor'],
  FUNK: ['funkMinor', 'funkMinor'],
};
