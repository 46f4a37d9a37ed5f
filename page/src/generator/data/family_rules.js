// Family choice: contains tests in this order; the first that holds (or whose prompt flag is set) gives the family.

export const LOVE_SONG_WORDS = ['love song', 'lovesong', 'slow jam', 'romance', 'romantic ballad', 'power ballad'];

export const FAMILY_RULES = [
  ['AMBIENT_PAD', ['ambient'], ['ambient', 'soundscape', 'atmospheric', 'drone', 'pad']],
  ['WESTERN', ['western'], ['western', 'spaghetti', 'cowboy']],
  ['CLASSICAL', ['classical'], [
    'classical', 'baroque', 'romantic', 'impressionist', 'minimalism', 'minimalist', 'neoclassical', 'symphony',
    'concerto', 'sonata', 'chamber', 'string quartet', 'harpsichord', 'bach', 'mozart', 'chopin', 'debussy', 'ravel',
    'vivaldi', 'tchaikovsky', 'classique', 'opera', 'choral', 'choir', 'choeur', 'requiem',
  ]],
  ['JAZZ_FUSION', [], ['jazz fusion', 'fusion', 'jazz funk', 'jazzfunk', 'nu jazz', 'smooth jazz', 'smoothjazz']],
  ['JAZZ_MODAL', [], ['modal jazz', 'modal', 'spiritual jazz', 'spiritual', 'post bop']],
  ['CINEMATIC_SCORE', ['cinematic', 'horror', 'epic'], [
    'cinematic', 'film', 'movie', 'soundtrack', 'score', 'trailer', 'orchestral', 'orchestra', 'horror', 'suspense',
    'tension', 'thriller',
  ]],
  ['DNB', [], ['dnb', 'drum and bass', 'drumandbass']],
  ['DUBSTEP', [], ['dubstep']],
  ['BREAKBEAT', [], ['breakbeat']],
  ['TRANCE', [], ['trance']],
  ['WORLD_KLEZMER', [], ['klezmer', 'freygish', 'doina', 'hora']],
  ['WORLD_INDIAN', [], ['bhangra', 'bollywood', 'raga', 'ghazal', 'tabla', 'dhol', 'indian', 'hindi', 'punjabi']],
  ['WORLD_BALKAN', [], ['balkan', 'balkan brass', 'brass band', 'gypsy brass', 'cocek', 'kolo', 'sirba', 'rachenitsa']],
  ['WORLD_SLAVIC', [], ['slavic', 'slav', 'polka', 'russian', 'ukrainian', 'balalaika']],
  ['WORLD_ARABIC', [], [
    'arabic', 'maqam', 'maqsum', 'baladi', 'saidi', 'malfuf', 'dabke', 'rai', 'hicaz', 'hijaz', 'turkish', 'persian',
    'oriental', 'middle eastern', 'maghreb',
  ]],
  ['JAZZ_LATIN', [], [
    'bossa', 'samba', 'latin', 'brasil', 'brazil', 'brasilian', 'brazilian', 'salsa', 'mambo', 'afro', 'afro cuban',
    'afrocuban', 'cuban', 'rumba', 'guaguanco', 'yambu', 'columbia', 'rumba catalana', 'rumba flamenca', 'flamenco',
    'sevillanas', 'bulerias', 'tanguillos', 'merengue', 'reggaeton', 'dembow', 'cumbia', 'bachata',
  ]],
  ['JAZZ_SWING', [], [
    'jazz', 'bebop', 'hard bop', 'hardbop', 'cool jazz', 'cool', 'swing', 'bigband', 'big band', 'dixieland',
    'gypsy jazz', 'manouche', 'ragtime',
  ]],
  ['RNB', [], 'love-song'],
  ['EDM_HOUSE_TECHNO', [], ['house', 'techno', 'edm', 'club', 'peak', 'electro', 'electronic', 'electronique', 'tech house', 'deep house', 'minimal']],
  ['DISCO_4OTF', [], ['disco', 'eurodance', 'dancepop', 'dance pop', '4otf', 'four on the floor', 'italo']],
  ['REGGAE_ONE_DROP', [], ['reggae', 'dub', 'dancehall', 'one drop', 'onedrop', 'ska']],
  ['WESTERN', [], ['country', 'americana', 'nashville', 'outlaw', 'bluegrass', 'honky tonk', 'honky', 'train beat', 'twang']],
  ['TRAP_HALFTIME', [], ['trap', 'drill']],
  ['LOFI', [], ['lofi']],
  ['RNB', [], ['rnb']],
  ['HIPHOP_BOOMBAP', [], ['hiphop', 'hip hop', 'boom bap', 'boombap', 'rap', 'rapfr', 'rap fr', 'oldschool', 'old school']],
  ['FUNK', [], ['funk', 'neosoul', 'neo soul', 'groove', 'soul', 'motown']],
  ['METAL', [], ['metal', 'thrash', 'death', 'black', 'doom', 'metalcore', 'hardcore']],
  ['PUNK', [], ['punk']],
  ['ROCK_SHUFFLE', [], ['shuffle', 'blues']],
  ['ROCK_STRAIGHT', [], ['rock', 'grunge', 'hard', 'heavy', 'indie', 'alt', 'alternative']],
  ['POP_SYNTH', [], ['synth', 'synthpop', 'new wave', 'wave']],
  ['POP_MAINSTREAM', [], ['pop', 'variety', 'variete', 'mainstream', 'chanson', 'chanson francaise', 'chansonfrancaise']],
];

export const DEFAULT_FAMILY = 'POP_MAINSTREAM';

/** Keyword presets of a family: contains tests top to bottom, the first gives the preset. */
export const PRESET_RULES = {
  WORLD_ARABIC: [
    [['maqsum'], 'Arabic_Maqsum'], [['baladi'], 'Arabic_Baladi'], [['saidi'], 'Arabic_Saidi'],
    [['malfuf', 'malouf'], 'Arabic_Malfuf'], [['dabke'], 'Arabic_Dabke'], [['rai'], 'Arabic_Rai'],
    [['hicaz', 'hijaz', 'turkish'], 'Oriental_Turkish_Hicaz'], [['persian', 'iran'], 'Oriental_Persian'],
    [[''], 'Arabic_Maqsum'],
  ],
  WORLD_BALKAN: [
    [['cocek'], 'Balkan_Cocek'], [['kolo'], 'Balkan_Kolo'], [['sirba'], 'Balkan_Sirba'],
    [['rachenitsa'], 'Balkan_Rachenitsa'], [[''], 'Balkan_BrassBand'],
  ],
  WORLD_SLAVIC: [
    [['polka'], 'Slavic_Polka'], [['ukrain'], 'Slavic_UkrainianDance'], [['russian'], 'Slavic_RussianFolk'],
    [[''], 'Slavic_Polka'],
  ],
  WORLD_INDIAN: [
    [['bhangra'], 'Indian_Bhangra'], [['ghazal'], 'Indian_Ghazal'], [['raga', 'drone'], 'Indian_RagaDrone'],
    [['fusion'], 'Indian_Fusion'], [['bollywood'], 'Indian_Bollywood'], [['indian'], 'Indian_Fusion'],
    [[''], 'Indian_Bollywood'],
  ],
  WORLD_KLEZMER: [[['hora'], 'Klezmer_Hora'], [[''], 'Klezmer_Freygish']],
  ROCK_SHUFFLE: [
    [['delta'], 'Delta_Blues'], [['chicago'], 'Chicago_Blues'], [['texas'], 'Texas_Blues'], [['jump'], 'Jump_Blues'],
    [['minor blues', 'blues minor'], 'Minor_Blues'], [['slow'], 'Slow_Blues'], [['boogie'], 'Boogie_Woogie'],
    [['gospel'], 'Gospel_Blues'], [['blues rock', 'rock blues'], 'Blues_Rock'], [[''], 'Blues_Rock_Shuffle'],
  ],
  JAZZ_SWING: [
    [['new orleans', 'neworleans', 'no jazz'], 'New_Orleans'], [['stride'], 'Stride_Piano'], [['ragtime'], 'Ragtime'],
    [['ballad'], 'Jazz_Ballad'], [['bebop'], 'Jazz_Bebop'], [['hard bop', 'hardbop'], 'Jazz_HardBop'],
    [['cool'], 'Jazz_Cool'], [['big band', 'bigband'], 'Big_Band_Swing'], [['dixieland'], 'Dixieland'],
    [['gypsy'], 'Jazz_Gypsy'],
  ],
  CLASSICAL: [
    [['opera', 'aria'], 'Classical_Opera'], [['choral', 'choir', 'choeur', 'requiem'], 'Classical_Choral'],
    [['neoclassical', 'neo classical'], 'Classical_Neoclassical'], [['waltz', 'valse'], 'Classical_Waltz'],
    [['baroque', 'harpsichord', 'fugue', 'bach', 'vivaldi', 'handel'], 'Classical_Baroque'],
    [['impressionist', 'debussy', 'ravel'], 'Classical_Impressionist'],
    [['romantic', 'chopin', 'liszt', 'tchaikovsky', 'brahms'], 'Classical_Romantic'],
    [['minimalism', 'minimalist', 'minimal', 'glass', 'reich'], 'Classical_Minimalism'],
    [['chamber', 'string quartet', 'quartet'], 'Classical_Chamber'],
    [['piano solo', 'solo piano'], 'Classical_PianoSolo'],
    [['orchestral', 'symphony', 'concerto', 'orchestra'], 'Classical_Orchestral'],
    [['classical era', 'mozart', 'haydn', 'sonata'], 'Classical_Era'],
    [[''], 'CLASSICAL'],
  ],
  JAZZ_MODAL: [[['spiritual'], 'Jazz_Spiritual'], [[''], 'Jazz_Modal']],
  JAZZ_FUSION: [[['smooth'], 'Jazz_Smooth'], [['funk'], 'Jazz_Funk'], [[''], 'Jazz_Fusion']],
};

/** Rock presets: word tests; when none holds the family goes on. */
export const ROCK_WORD_PRESETS = [
  [['rock folk', 'folk rock'], 'Rock_Folk'], [['classic rock', 'classicrock'], 'Rock_Classic'],
  [['hard rock'], 'Rock_Hard'], [['grunge'], 'Rock_Grunge'], [['indie'], 'Rock_Indie'],
  [['prog', 'progressive'], 'Rock_Prog'], [['post rock'], 'Rock_Post'], [['garage'], 'Rock_Garage'],
  [['stoner'], 'Rock_Stoner'], [['southern'], 'Rock_Southern'], [['pop punk', 'poppunk'], 'Rock_PopPunk'],
];
