// Tempo ranges of the difficulty levels and of the styles' keywords, and the tonic pools of each family.

export const __AI_DIFF_RANGES = Object.freeze({ easy: [40, 100], normal: [101, 135], hard: [136, 260] });

/** Family keyword ranges: contains tests, first hit wins; a line with no words is the family's fallback. */
export const FAMILY_TEMPO_RULES = {
  JAZZ_LATIN: [
    [['reggaeton', 'dembow'], 88, 104],
    [['merengue'], 150, 190],
    [['salsa', 'mambo'], 155, 205],
    [['rumba'], 90, 125],
    [['flamenco'], 95, 150],
  ],
  WORLD_ARABIC: [
    [['baladi'], 80, 105],
    [['saidi'], 95, 125],
    [['malfuf', 'malouf'], 120, 160],
    [['dabke'], 120, 155],
    [['rai'], 95, 125],
    [['maqsum'], 90, 120],
    [[], 90, 125],
  ],
  WORLD_BALKAN: [
    [['rachenitsa'], 135, 170],
    [['cocek'], 120, 155],
    [['kolo', 'sirba'], 120, 165],
    [[], 115, 165],
  ],
  WORLD_SLAVIC: [
    [['polka'], 120, 170],
    [[], 105, 150],
  ],
  WORLD_INDIAN: [
    [['ghazal'], 60, 88],
    [['raga', 'drone'], 55, 80],
    [['bhangra'], 135, 170],
    [['bollywood'], 90, 135],
    [[], 85, 145],
  ],
  WORLD_KLEZMER: [
    [['hora'], 120, 170],
    [[], 115, 165],
  ],
  JAZZ_SWING: [
    [['bebop'], 200, 260],
    [['gypsy'], 180, 240],
    [['hard bop', 'hardbop'], 150, 230],
    [['cool'], 100, 170],
    [['big band', 'bigband'], 160, 240],
  ],
  CLASSICAL: [
    [['baroque', 'fugue'], 80, 130],
    [['romantic'], 55, 110],
    [['impressionist'], 55, 95],
    [['minimal'], 90, 150],
    [[], 60, 125],
  ],
};

export const COUNTRY_TEMPO_RULES = [
  [['bluegrass'], 140, 190],
  [['love song', 'lovesong', 'ballad', 'slow'], 70, 110],
  [[], 95, 145],
];

export const DEFAULT_TEMPO_RANGE = [100, 130];

/** Tonic pools: [major pool, minor pool], key names in pool order. */
export const DEFAULT_POOLS = [
  ['C', 'G', 'D', 'A', 'F', 'Bb', 'E', 'Eb'],
  ['Am', 'Em', 'Dm', 'Gm', 'Bm', 'Bbm', 'C#m', 'F#m'],
];

export const KEY_POOLS = {
  METAL: [
    ['G', 'D', 'C', 'F'],
    ['Em', 'Dm', 'F#m', 'Bm', 'Am', 'Gm', 'C#m', 'Ebm'],
  ],
  PUNK: [
    ['C', 'G', 'D', 'F'],
    ['Am', 'Em', 'Dm', 'Gm', 'Bm', 'F#m'],
  ],
  ROCK_STRAIGHT: [
    ['C', 'G', 'D', 'F', 'A', 'Bb'],
    ['Am', 'Em', 'Dm', 'Gm', 'Bm', 'F#m'],
  ],
  ROCK_SHUFFLE: [
    ['C', 'G', 'D', 'A', 'F'],
    ['Am', 'Em', 'Dm', 'Gm'],
  ],
  POP_MAINSTREAM: [
    ['C', 'G', 'D', 'A', 'F', 'Bb', 'E', 'Eb'],
    ['Am', 'Em', 'C#m', 'F#m', 'Dm'],
  ],
  POP_SYNTH: [
    ['C', 'G', 'D', 'A', 'F', 'Bb'],
    ['Am', 'Em', 'F#m', 'C#m'],
  ],
  LOFI: [
    ['C', 'F', 'Bb', 'Eb'],
    ['Dm', 'Am', 'Em', 'Gm', 'Bbm'],
  ],
  HIPHOP_BOOMBAP: [
    ['C', 'F', 'Bb', 'Eb'],
    ['Am', 'Dm', 'Em', 'Gm', 'Bbm', 'C#m'],
  ],
  TRAP_HALFTIME: [
    ['D', 'G', 'C'],
    ['F#m', 'C#m', 'Ebm', 'Abm', 'Am', 'Em'],
  ],
  RNB: [
    ['C', 'F', 'Bb', 'G'],
    ['Dm', 'Am', 'Em', 'C#m', 'F#m'],
  ],
  EDM_HOUSE_TECHNO: [
    ['C', 'G', 'D', 'A', 'Bb'],
    ['Am', 'Em', 'F#m', 'C#m', 'Dm'],
  ],
  TRANCE: [
    ['C', 'D', 'A', 'G', 'Bb'],
    ['Em', 'Am', 'F#m', 'C#m'],
  ],
  DNB: [
    ['C', 'G', 'D'],
    ['Em', 'Am', 'Dm', 'F#m', 'C#m'],
  ],
  DUBSTEP: [
    ['C', 'D', 'G'],
    ['Am', 'Em', 'Dm', 'F#m'],
  ],
  BREAKBEAT: [
    ['C', 'G', 'D'],
    ['Dm', 'Am', 'Em', 'Gm'],
  ],
  DISCO_4OTF: [
    ['C', 'G', 'D', 'A', 'F', 'Bb'],
    ['Am', 'Em', 'Dm'],
  ],
  FUNK: [
    ['C', 'G', 'D', 'A', 'F'],
    ['Am', 'Dm', 'Gm', 'Em'],
  ],
  JAZZ_SWING: [
    ['C', 'F', 'Bb', 'Eb', 'G'],
    ['Dm', 'Gm', 'Am', 'Bbm'],
  ],
  JAZZ_LATIN: [
    ['C', 'F', 'Bb', 'G', 'D'],
    ['Dm', 'Am', 'Gm', 'Em'],
  ],
  REGGAE_ONE_DROP: [
    ['C', 'G', 'F', 'D', 'A'],
    ['Am', 'Em', 'Dm'],
  ],
  WORLD_ARABIC: [
    ['D', 'G', 'C', 'F'],
    ['Dm', 'Gm', 'Am', 'Em', 'Bbm'],
  ],
  WORLD_BALKAN: [
    ['C', 'G', 'D', 'F'],
    ['Am', 'Dm', 'Gm', 'Em', 'Bbm'],
  ],
  WORLD_SLAVIC: [
    ['C', 'G', 'D', 'F', 'A'],
    ['Am', 'Dm', 'Gm', 'Em'],
  ],
  WORLD_INDIAN: [
    ['C', 'D', 'F', 'G', 'A'],
    ['Am', 'Dm', 'Em', 'Gm'],
  ],
  WORLD_KLEZMER: [
    ['D', 'G', 'C', 'F'],
    ['Dm', 'Gm', 'Am', 'Bbm'],
  ],
  CINEMATIC_SCORE: [
    ['C', 'Eb', 'F', 'Bb'],
    ['Am', 'Em', 'Dm', 'Ebm', 'Bm', 'F#m', 'C#m'],
  ],
  AMBIENT_PAD: [
    ['C', 'F', 'Bb', 'G'],
    ['Am', 'Em', 'Dm', 'Gm', 'Ebm'],
  ],
  WESTERN: [
    ['E', 'A', 'D', 'G', 'C'],
    ['Em', 'Am', 'Dm'],
  ],
};

/** Families whose mode may flip on one draw when the prompt names no mode. */
export const MODE_FLIP_FAMILIES = ['POP_MAINSTREAM', 'POP_SYNTH', 'EDM_HOUSE_TECHNO', 'TRANCE', 'DISCO_4OTF', 'FUNK'];
