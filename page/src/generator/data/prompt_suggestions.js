// The prompt field's suggestion list: solo phrases, style groups, the substyle codes as written and with spaces,
// and a few style words. A suggestion is only text for the prompt.
const SOLO_PHRASES = [
  'with sax solo',
  'sax solo',
  'with piano solo',
  'piano solo',
  'sax solo with piano solo',
  'with sax solo with piano solo',
];
const STYLE_GROUPS = [
  'Jazz',
  'Blues',
  'Rock',
  'Funk',
  'Soul / Neo-Soul / Motown / Gospel',
  'R&B',
  'Pop',
  'Hip-Hop / Trap',
  'Electronic / EDM',
  'Reggae / Dub / Ska',
  'Heavy (Metal / Punk)',
  'Country / Western',
  'Afrobeat / Afrobeats',
  'World',
  'Cinematic',
  'Classical',
];
export const SUBSTYLE_CODES = `
  Big_Band_Swing Dixieland Jazz_Bebop Jazz_HardBop Jazz_Cool Jazz_Gypsy Jazz_Ballad Jazz_Modal Jazz_Spiritual Jazz_Funk
  Jazz_Fusion Jazz_Smooth Chicago_Blues Delta_Blues Texas_Blues Blues_Rock Blues_Rock_Shuffle Jump_Blues Minor_Blues
  Slow_Blues Rock_Classic Arena_Rock_80s Alternative_Rock_90s Rock_Indie Rock_Garage Rock_Grunge Rock_Hard Rock_PopPunk
  Rock_Prog Rock_Southern Rock_Stoner Rock_Post Rock_Folk Funk_70s Funk_Modern Soul_Motown Neo_Soul Love_Song_RnB
  Pop_90s_Variety Synthpop_80s Love_Song_Pop Love_Song Rap_BoomBap Rap_Modern Eurodance_90s Ambient_Soundscape
  Country_Americana Country_Bluegrass Country_Classic Country_HonkyTonk Country_Modern Country_Outlaw Western_Spaghetti
  Arabic_Maqsum Arabic_Saidi Arabic_Dabke Arabic_Rai Salsa Bossa_Nova Flamenco Reggaeton Rumba Balkan_BrassBand
  Klezmer_Freygish Slavic_Polka Indian_Bollywood Indian_Bhangra Indian_RagaDrone Cinematic_Epic Cinematic_Suspense
  Horror_Tension Classical_Baroque Classical_Chamber Classical_Era Classical_Impressionist Classical_Minimalism
  Classical_Orchestral Classical_PianoSolo Classical_Romantic
`
  .split(/\s+/)
  .filter(Boolean);
const STYLE_WORDS = ['gospel', 'trap', 'house', 'techno', 'dub', 'ska', 'afrobeat'];

export const PROMPT_SUGGESTIONS = Object.freeze([
  ...SOLO_PHRASES,
  ...STYLE_GROUPS,
  ...SUBSTYLE_CODES,
  ...SUBSTYLE_CODES.filter((c) => c.includes('_')).map((c) => c.replace(/_/g, ' ')),
  ...STYLE_WORDS,
]);
