// Word lists of the prompt reader. A space inside a phrase stands for any number of spaces, none included.

/** Rewrites applied in this order to the lower-cased, accent-free prompt (whole words or phrases). */
export const REWRITES = [
  [['varity'], 'variety'],
  [['boombap'], 'boom bap'],
  [['varite'], 'variete'],
  [['chason'], 'chanson'],
  [['techhouse'], 'tech house'],
  [['drumandbass'], 'drum and bass'],
  [['d&b'], 'drum and bass'],
  [['film music', 'movie score', 'film score'], 'film score'],
  [['sound track'], 'soundtrack'],
  [['musique de film', 'musique film'], 'film score'],
  [['horreur'], 'horror'],
  [['ambiance', 'atmosphere', 'ambience'], 'ambient'],
  [['train beat'], 'train beat'],
  [['reggeton'], 'reggaeton'],
  [['honky tonk'], 'honky tonk'],
  [['blue grass'], 'bluegrass'],
  [['folk rock'], 'folk rock'],
  [['rock folk'], 'rock folk'],
  [['rumba catalane', 'rumba catalana'], 'rumba catalana'],
  [['drum & bass'], 'drum and bass'],
  [['musique classique', 'classique'], 'classical'],
  [['jazz manouche', 'manouche'], 'gypsy jazz'],
  [['r&b'], 'rnb'],
  [['lo-fi'], 'lofi'],
  [['chœur'], 'choeur'],
];

/** Prompt flags, each found by word tests. */
export const FEATURE_WORDS = {
  cinematic: ['cinematic', 'film', 'movie', 'soundtrack', 'score', 'trailer', 'orchestral', 'orchestra'],
  epic: ['epic', 'battle', 'trailer', 'heroic', 'big'],
  horror: ['horror', 'scary', 'creepy', 'suspense', 'tension', 'thriller', 'terror'],
  western: ['western', 'spaghetti', 'cowboy'],
  classical: [
    'classical',
    'baroque',
    'romantic',
    'impressionist',
    'minimalism',
    'minimalist',
    'neoclassical',
    'symphony',
    'concerto',
    'sonata',
    'chamber',
    'string quartet',
    'harpsichord',
    'bach',
    'mozart',
    'chopin',
    'debussy',
    'ravel',
    'vivaldi',
    'tchaikovsky',
    'opera',
    'choral',
    'choir',
    'choeur',
    'requiem',
    'classique',
  ],
  ambient: ['ambient', 'soundscape', 'atmospheric', 'drone', 'pad'],
  noPianoAcc: [
    'no piano',
    'without piano',
    'sans piano',
    'no keys',
    'without keys',
    'sans keys',
    'sans clavier',
    'no clavier',
    'without clavier',
  ],
  noMelody: [
    'no lead',
    'no melody',
    'without lead',
    'sans lead',
    'sans melodie',
    'sans melody',
    'instrumental',
    'backing only',
  ],
};

/** Simple settings: word tests, the first matching line wins. */
export const FEEL_WORDS = [
  [['half time'], 'half-time'],
  [['double time'], 'double-time'],
  [['shuffle'], 'shuffle'],
  [['swing'], 'swing'],
  [['straight'], 'straight'],
];
export const ENERGY_WORDS = [
  [['chill', 'soft', 'cool', 'relax', 'relaxed', 'calm', 'calme'], 'chill'],
  [['aggressive', 'hard', 'heavy', 'energetic', 'energy', 'punchy', 'attaque'], 'aggressive'],
  [['normal', 'standard'], 'normal'],
];
export const COMPLEXITY_WORDS = [
  [['simple', 'basic', 'easy'], 'simple'],
  [['busy', 'complex', 'dense', 'densee', 'advanced'], 'busy'],
  [['medium', 'normal'], 'medium'],
];
export const MOOD_WORDS = [
  [['dark', 'sombre', 'noir'], 'dark'],
  [['bright', 'happy', 'clair', 'lumineux'], 'bright'],
  [['melancholic', 'melancolic', 'melancolique', 'sad', 'triste'], 'melancholic'],
];
export const STRUCTURE_WORDS = [
  [['12 bar', 'twelve bar'], '12-bar'],
  [['aaba'], 'aaba'],
  [['verse', 'chorus', 'couplet', 'refrain'], 'verse-chorus'],
];

export const LEAD_REMOVING_WORDS = ['no lead', 'no melody', 'without lead', 'sans lead', 'sans melo', 'no solo'];

/** The drum flag: word tests in this order, the first hit gives the flag. */
export const DRUM_FLAG_WORDS = [
  [['drums only', 'only drums', 'batterie seule', 'seulement batterie'], true],
  [
    [
      'bass only',
      'only bass',
      'basse seule',
      'seulement basse',
      'chords only',
      'only chords',
      'accords seuls',
      'seulement accords',
    ],
    false,
  ],
  [['no drums', 'without drums', 'sans drums', 'sans batterie', 'no batterie'], false],
];

export const SOLO_WORDS = {
  piano: ['piano', 'keys', 'clavier'],
  saxSolo: ['sax solo', 'solo sax'],
  pianoSolo: ['piano solo', 'solo piano', 'keys solo', 'solo keys', 'clavier solo', 'solo clavier'],
  otherSolo: [
    'guitar solo',
    'solo guitar',
    'bass solo',
    'solo bass',
    'synth solo',
    'solo synth',
    'trumpet solo',
    'solo trumpet',
    'flute solo',
    'solo flute',
    'clarinet solo',
    'solo clarinet',
  ],
  instruments: ['sax', 'piano', 'keys', 'clavier'],
};

export const KEY_QUALITIES = ['m', 'min', 'minor', 'mineur', 'maj', 'major'];
export const MINOR_QUALITIES = ['m', 'min', 'minor', 'mineur'];
export const KEY_WORD_QUALITIES = ['major', 'maj', 'min', 'minor', 'mineur', 'majeur'];
export const LETTER_PCS = { c: 0, d: 2, e: 4, f: 5, g: 7, a: 9, b: 11 };
