// Hand percussion patterns (row format of data/drum_grooves.js, voices of the percussion layer).

const shaker = (step, base) => ({ line: 'SHAKER', step, on: base, off: base - 6, p: 0.55 });
const DUM = 48;
const TAK = 40;

const ARABIC_TAIL = [
  { v: 'TAMBOURINE', at: [1], vel: 46, p: 0.65 },
  { v: 'TAMBOURINE', at: [3], vel: 46, p: 0.65 },
  { v: 'CLAVES', at: [0], vel: 32, p: 0.5 },
];

export const PERC_PATTERNS = {
  ARABIC_MALFUF: [
    { v: 'LCONGA', at: [0], vel: DUM },
    { v: 'HBONGO', at: [0.5], vel: TAK },
    { v: 'HBONGO', at: [0.75], vel: TAK - 2, p: 0.55 },
    { v: 'LCONGA', at: [1], vel: DUM - 2 },
    { v: 'HBONGO', at: [1.5], vel: TAK },
    { v: 'LCONGA', at: [2], vel: DUM },
    { v: 'HBONGO', at: [2.5], vel: TAK },
    { v: 'HBONGO', at: [2.75], vel: TAK - 2, p: 0.55 },
    { v: 'LCONGA', at: [3], vel: DUM - 2 },
    { v: 'HBONGO', at: [3.5], vel: TAK },
    ...ARABIC_TAIL,
  ],
  ARABIC_DABKE: [
    { v: 'LCONGA', at: [0], vel: DUM },
    { v: 'LCONGA', at: [2], vel: DUM - 2 },
    { v: 'HANDCLAP', at: [1, 3], vel: 42 },
    { v: 'HBONGO', at: [1.5], vel: TAK, p: 0.55 },
    { v: 'HBONGO', at: [3.5], vel: TAK, p: 0.55 },
    ...ARABIC_TAIL,
  ],
  ARABIC_SAIDI: [
    { v: 'LCONGA', at: [0], vel: DUM },
    { v: 'HBONGO', at: [1], vel: TAK },
    { v: 'LCONGA', at: [2], vel: DUM - 2 },
    { v: 'HBONGO', at: [3], vel: TAK },
    { v: 'HBONGO', at: [1.5], vel: TAK - 3, p: 0.55 },
    { v: 'HBONGO', at: [3.5], vel: TAK - 3, p: 0.55 },
    ...ARABIC_TAIL,
  ],
  ARABIC_OTHER: [
    { v: 'LCONGA', at: [0], vel: DUM },
    { v: 'HBONGO', at: [0.5], vel: TAK, p: 0.7 },
    { v: 'HBONGO', at: [1.5], vel: TAK - 2 },
    { v: 'LCONGA', at: [2.5], vel: DUM - 4 },
    { v: 'LCONGA', at: [3], vel: DUM - 6, p: 0.55 },
    { v: 'HBONGO', at: [3.5], vel: TAK },
    { line: 'CABASA', step: 0.5, on: 32, off: 32, p: 0.55, when: ['rai'] },
    { v: 'COWBELL', at: [2.5], vel: 44, chorus: true, p: 0.35, when: ['rai'] },
    ...ARABIC_TAIL,
  ],
  BALKAN: [
    { line: 'TAMBOURINE', step: 0.5, on: 44, off: 36, p: 0.7 },
    { v: 'TRI_MUTE', at: [1], vel: 40, p: 0.55 },
    { v: 'TRI_MUTE', at: [3], vel: 40, p: 0.55 },
    { v: 'COWBELL', at: [2.5], vel: 46, chorus: true, p: 0.4 },
  ],
  SLAVIC_POLKA: [{ line: 'WOODLO', step: 0.5, on: 40, off: 34, p: 0.75 }],
  SLAVIC_OTHER: [
    {
      each: [
        { v: 'TAMBOURINE', at: [0], vel: 46, p: 0.7 },
        { v: 'CLAVES', at: [0.5], vel: 36, p: 0.55 },
      ],
    },
  ],
  INDIAN_GHAZAL: [
    { v: 'TRI_OPEN', at: [0], vel: 36, p: 0.55 },
    { v: 'TRI_OPEN', at: [2], vel: 36, chorus: true, p: 0.35 },
  ],
  INDIAN_BHANGRA: [
    {
      each: [
        { v: 'TAMBOURINE', at: [0], vel: 50, p: 0.7 },
        { v: 'COWBELL', at: [0.5], vel: 46, p: 0.55 },
      ],
    },
    { v: 'AGOGO_HI', at: [3.5], vel: 46, chorus: true, p: 0.35 },
  ],
  INDIAN_OTHER: [
    shaker(0.25, 30),
    { v: 'TAMBOURINE', at: [1], vel: 50, p: 0.65 },
    { v: 'TAMBOURINE', at: [3], vel: 50, p: 0.65 },
    { v: 'LBONGO', at: [0], vel: 42, p: 0.55 },
    { v: 'LBONGO', at: [2], vel: 42, p: 0.55 },
  ],
  KLEZMER: [
    { v: 'TAMBOURINE', at: [1], vel: 48, p: 0.7 },
    { v: 'TAMBOURINE', at: [3], vel: 48, p: 0.7 },
    { v: 'TRI_MUTE', at: [0], vel: 38, p: 0.55 },
    { v: 'CLAVES', at: [2.5], vel: 34, chorus: true, p: 0.35 },
  ],
  WORLD_OTHER: [
    shaker(0.5, 30),
    { v: 'TAMBOURINE', at: [1], vel: 48, chorus: true, p: 0.35 },
    { v: 'TAMBOURINE', at: [3], vel: 48, chorus: true, p: 0.35 },
  ],
  LATIN_REGGAETON: [
    shaker(0.25, 28),
    { v: 'CLAVES', at: [0], vel: 34, p: 0.65 },
    { v: 'CLAVES', at: [1.5], vel: 34, p: 0.65 },
    { v: 'CLAVES', at: [2], vel: 34, p: 0.65 },
    { v: 'CLAVES', at: [3.5], vel: 34, p: 0.5 },
    { v: 'TAMBOURINE', at: [1], vel: 50, chorus: true, p: 0.35 },
    { v: 'TAMBOURINE', at: [3], vel: 50, chorus: true, p: 0.35 },
  ],
  LATIN_RUMBA: [
    { v: 'CLAVES', at: [0], vel: 32, p: 0.7 },
    { v: 'CLAVES', at: [1.5], vel: 32, p: 0.55 },
    { v: 'CLAVES', at: [2], vel: 32, p: 0.65 },
    { v: 'CLAVES', at: [3], vel: 32, p: 0.5 },
    { v: 'OCONGA', at: [0.5], vel: 44 },
    { v: 'MCONGA', at: [2], vel: 42 },
    { v: 'COWBELL', at: [2.5], vel: 46, chorus: true, p: 0.3 },
  ],
  LATIN_MERENGUE: [
    { v: 'GUIRO_L', at: [0], vel: 34, p: 0.7 },
    { v: 'GUIRO_L', at: [2], vel: 34, p: 0.55 },
    { each: [{ v: 'TAMBOURINE', at: [0.5], vel: 48, p: 0.65 }] },
    { v: 'COWBELL', at: [3], vel: 48, chorus: true, p: 0.3 },
  ],
  LATIN_FLAMENCO: [
    { v: 'HANDCLAP', at: [1], vel: 44, p: 0.65 },
    { v: 'HANDCLAP', at: [3], vel: 44, p: 0.65 },
    { v: 'LCONGA', at: [0], vel: 46, p: 0.55 },
    { v: 'LCONGA', at: [2], vel: 46, p: 0.55 },
  ],
  LATIN_OTHER: [
    { v: 'OCONGA', at: [0.5], vel: 46 },
    { v: 'LCONGA', at: [1], vel: 44, p: 0.55 },
    { v: 'MCONGA', at: [1.5], vel: 40 },
    { v: 'OCONGA', at: [2], vel: 45 },
    { v: 'LCONGA', at: [2.5], vel: 43, p: 0.5 },
    { v: 'MCONGA', at: [3], vel: 41 },
    { v: 'OCONGA', at: [3.5], vel: 44, p: 0.6 },
    { v: 'CLAVES', at: [0], vel: 32, p: 0.7 },
    { v: 'CLAVES', at: [1.5], vel: 32, p: 0.55 },
    { v: 'CLAVES', at: [2], vel: 32, p: 0.65 },
    { v: 'CLAVES', at: [3], vel: 32, p: 0.5 },
    { v: 'TAMBOURINE', at: [1, 3], vel: 52, chorus: true, p: 0.35, one: true },
  ],
  REGGAE: [
    { each: [{ v: 'CABASA', at: [0.5], vel: 30, p: 0.75 }] },
    { v: 'WOODHI', at: [2.5], vel: 34, p: 0.55 },
    { v: 'COWBELL', at: [3.5], vel: 36, chorus: true, p: 0.25 },
  ],
  URBAN: [
    { line: 'SHAKER', step: 0.25, on: 16, off: 20, p: 0.45, when: ['trap'] },
    { line: 'SHAKER', step: 0.5, on: 16, off: 20, p: 0.45, when: ['!trap'] },
    { v: 'COWBELL', at: [3.5], vel: 30, chorus: true, p: 0.2 },
    { v: 'CLAVES', at: [1], vel: 14, chorus: true, p: 0.18 },
  ],
  WESTERN: [
    {
      each: [
        { v: 'WOODLO', at: [0], vel: 32, p: 0.6 },
        { v: 'WOODHI', at: [0.5], vel: 28, p: 0.45 },
      ],
    },
    { v: 'COWBELL', at: [1], vel: 44, chorus: true, p: 0.25 },
  ],
  CINEMATIC: [{ v: 'TRI_OPEN', at: [0], vel: 26, chorus: true, p: 0.22 }],
  SYNTH_SHAKER: [shaker(0.25, 18)],
};

/** Density class factors, the first class that applies. */
export const PERC_CLASS_FACTORS = [
  ['horror', 0.18],
  ['cinematic', 0.28],
  ['jazzNotLatin', 0.55],
  ['world', 1.25],
  ['latin', 1.3],
  ['electronic', 1.2],
  ['rock', 1.1],
  ['pop', 1.05],
];
