// The target styles the learning binds to: the generator's family codes with their panel labels, and its presets.

/** Family code -> panel label, in the order of every family list. */
export const FAMILY_LABELS = Object.freeze([
  ['AMBIENT_PAD', 'Electronic / EDM (Ambient)'],
  ['BREAKBEAT', 'Electronic / EDM (Breakbeat)'],
  ['CINEMATIC_SCORE', 'Cinematic'],
  ['CLASSICAL', 'Classical'],
  ['DISCO_4OTF', 'Electronic / EDM (Disco / Eurodance)'],
  ['DNB', 'Electronic / EDM (DnB)'],
  ['DUBSTEP', 'Electronic / EDM (Dubstep)'],
  ['EDM_HOUSE_TECHNO', 'Electronic / EDM (House / Techno)'],
  ['FUNK', 'Funk / Soul'],
  ['HIPHOP_BOOMBAP', 'Hip-Hop'],
  ['JAZZ_FUSION', 'Jazz'],
  ['JAZZ_LATIN', 'World / Latin & Spain'],
  ['JAZZ_MODAL', 'Jazz'],
  ['JAZZ_SWING', 'Jazz'],
  ['LOFI', 'Electronic / EDM (Lofi / Chill)'],
  ['METAL', 'Heavy (Metal)'],
  ['POP_MAINSTREAM', 'Pop'],
  ['POP_SYNTH', 'Pop (Synthpop)'],
  ['PUNK', 'Heavy (Punk)'],
  ['REGGAE_ONE_DROP', 'Reggae / Dub / Ska'],
  ['RNB', 'R&B'],
  ['ROCK_SHUFFLE', 'Blues'],
  ['ROCK_STRAIGHT', 'Rock'],
  ['TRANCE', 'Electronic / EDM (Trance)'],
  ['TRAP_HALFTIME', 'Trap'],
  ['WESTERN', 'Country / Western'],
  ['WORLD_ARABIC', 'World / Arabic'],
  ['WORLD_BALKAN', 'World / Europe (Balkan)'],
  ['WORLD_INDIAN', 'World / India'],
  ['WORLD_KLEZMER', 'World / Europe (Klezmer)'],
  ['WORLD_SLAVIC', 'World / Europe (Slavic)'],
]);

export const FAMILY_CODES = Object.freeze(FAMILY_LABELS.map(([code]) => code));

export const PRESETS = Object.freeze(
  `
  Big_Band_Swing Dixieland Jazz_Bebop Jazz_HardBop Jazz_Cool Jazz_Gypsy Jazz_Ballad Jazz_Modal Jazz_Spiritual Jazz_Funk
  Jazz_Fusion Jazz_Smooth Chicago_Blues Delta_Blues Texas_Blues Blues_Rock Blues_Rock_Shuffle Jump_Blues Minor_Blues
  Slow_Blues Rock_Classic Arena_Rock_80s Alternative_Rock_90s Rock_Indie Rock_Garage Rock_Grunge Rock_Hard Rock_PopPunk
  Rock_Prog Rock_Southern Rock_Stoner Rock_Post Rock_Folk Funk_70s Funk_Modern Soul_Motown Neo_Soul Love_Song_RnB
  Pop_90s_Variety Synthpop_80s Love_Song_Pop Love_Song Rap_BoomBap Rap_Modern Eurodance_90s Ambient_Soundscape
  Country_Americana Country_Bluegrass Country_Classic Country_HonkyTonk Country_Modern Country_Outlaw Western_Spaghetti
  Arabic_Maqsum Arabic_Saidi Arabic_Dabke Arabic_Rai Salsa Bossa_Nova Flamenco Reggaeton Rumba Balkan_BrassBand
  Klezmer_Freygish Slavic_Polka Indian_Bollywood Indian_Bhangra Indian_RagaDrone Cinematic_Epic Cinematic_Suspense
  Horror_Tension Classical_Baroque Classical_Chamber Classical_Era Classical_Impressionist Classical_Minimalism
  Classical_Orchestral Classical_PianoSolo Classical_Romantic`
    .split(/\s+/)
    .filter(Boolean),
);

const starts =
  (...prefixes) =>
  (p) =>
    prefixes.some((x) => p.startsWith(x));
const is =
  (...codes) =>
  (p) =>
    codes.includes(p);

/** The family of a preset code: the first matching rule wins. */
const PRESET_RULES = [
  [starts('Arabic_', 'Oriental_'), 'WORLD_ARABIC'],
  [starts('Balkan_'), 'WORLD_BALKAN'],
  [starts('Slavic_'), 'WORLD_SLAVIC'],
  [starts('Indian_'), 'WORLD_INDIAN'],
  [starts('Klezmer_'), 'WORLD_KLEZMER'],
  [is('Jazz_Modal', 'Jazz_Spiritual'), 'JAZZ_MODAL'],
  [is('Jazz_Fusion', 'Jazz_Funk', 'Jazz_Smooth'), 'JAZZ_FUSION'],
  [
    (p) => p.startsWith('Jazz_') || is('Big_Band_Swing', 'Dixieland', 'New_Orleans', 'Ragtime', 'Stride_Piano')(p),
    'JAZZ_SWING',
  ],
  [
    starts(
      'Latin_Jazz',
      'Bossa_Nova',
      'Samba',
      'Afro_Cuban',
      'Mambo',
      'Salsa',
      'Reggaeton',
      'Flamenco',
      'Rumba',
      'Merengue',
    ),
    'JAZZ_LATIN',
  ],
  [starts('Classical_'), 'CLASSICAL'],
  [starts('Cinematic_', 'Horror_'), 'CINEMATIC_SCORE'],
  [starts('Ambient_'), 'AMBIENT_PAD'],
  [starts('Country_', 'Western_'), 'WESTERN'],
  [starts('Neo_Soul', 'Soul_Motown', 'Funk_'), 'FUNK'],
  [starts('Rap_'), 'HIPHOP_BOOMBAP'],
  [starts('Arena_Rock_80s', 'Alternative_Rock_90s', 'Rock_'), 'ROCK_STRAIGHT'],
  [
    starts(
      'Blues_Rock_Shuffle',
      'Delta_Blues',
      'Chicago_Blues',
      'Texas_Blues',
      'Jump_Blues',
      'Slow_Blues',
      'Minor_Blues',
      'Blues_Rock',
      'Boogie_Woogie',
      'Gospel_Blues',
    ),
    'ROCK_SHUFFLE',
  ],
  [starts('Synthpop_80s'), 'POP_SYNTH'],
  [starts('Pop_90s_Variety', 'Love_Song_Pop'), 'POP_MAINSTREAM'],
  [is('Love_Song_RnB'), 'RNB'],
  [is('Love_Song'), 'POP_MAINSTREAM'],
  [starts('Eurodance_'), 'DISCO_4OTF'],
];

export function inferFamilyFromPresetCode(preset) {
  const p = String(preset ?? '');
  if (p === '' || p === '*') return '';
  return PRESET_RULES.find(([test]) => test(p))?.[1] ?? '';
}
