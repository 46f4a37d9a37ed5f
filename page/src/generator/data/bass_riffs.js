// Shuffle bass riffs: eight offsets above the root an octave down, one per straight eighth.

export const SHUFFLE_BASS_RIFFS = [
  [0, 7, 9, 10, 12, 10, 9, 7],
  [0, 7, 0, 7, 9, 7, 0, 7],
  [0, 7, 10, 7, 0, 7, 10, 7],
  [0, 0, 7, 7, 9, 9, 7, 7],
  [0, 7, 9, 7, 10, 7, 12, 7],
  [0, 7, 0, 10, 0, 7, 0, 10],
  [0, 7, 9, 10, 9, 7, 10, 7],
  [0, 12, 10, 9, 7, 9, 10, 12],
  [0, 7, 9, 7, 0, 7, 9, 7],
  [0, 7, 10, 12, 10, 7, 5, 7],
  [0, 0, 0, 7, 7, 7, 9, 7],
  [0, 7, 9, 10, 12, 12, 10, 9],
  [0, 7, 9, 7, 10, 7, 9, 7],
  [0, 7, 0, 7, 12, 7, 0, 7],
  [0, 7, 9, 10, 12, 10, 7, 5],
];

export const LATIN_TUMBAO_WORDS = [
  'salsa',
  'mambo',
  'afro',
  'afro cuban',
  'afro-cuban',
  'afrocuban',
  'cuban',
  'rumba',
  'flamenco',
  'merengue',
  'reggaeton',
  'dembow',
  'cumbia',
  'bachata',
];

export const CLASSICAL_BASS_WORDS = {
  baroque: ['baroque', 'fugue', 'harpsichord', 'bach', 'vivaldi', 'handel'],
  minimal: ['minimal', 'minimalism', 'minimalist', 'glass', 'reich'],
  impressionist: ['impressionist', 'debussy', 'ravel'],
  romantic: ['romantic', 'chopin', 'liszt', 'tchaikovsky', 'brahms'],
};
