// Chord instrument words of the prompt (word tests, first line wins) and the family defaults.

export const CHORD_INSTRUMENT_WORDS = [
  [['strings', 'orchestra', 'orchestral'], 'strings'],
  [['choir'], 'choir'],
  [['pad', 'drone', 'ambient'], 'pad'],
  [['piano'], 'piano'],
  [['organ', 'hammond', 'drawbar'], 'organ'],
  [['rhodes', 'epiano'], 'epiano1'],
  [['clav', 'clavinet'], 'clav'],
  [['acoustic guitar', 'western'], 'acoustic_guitar'],
  [['clean guitar', 'electric guitar clean'], 'guitar_clean'],
  [['muted guitar'], 'guitar_muted'],
  [['overdrive guitar', 'overdriven guitar'], 'guitar_overdrive'],
  [['distortion guitar'], 'guitar_distortion'],
  [['guitar'], 'guitar'],
];

export const COUNTRY_GUITAR_WORDS = ['country', 'bluegrass', 'americana', 'honky', 'flamenco'];
export const ROCK_OVERDRIVE_WORDS = ['hard rock', 'grunge', 'stoner', 'heavy rock'];
export const ROCK_ACOUSTIC_WORDS = ['rock folk', 'folk rock', 'indie folk', 'acoustic'];

export const FAMILY_CHORD_INSTRUMENT = {
  METAL: 'guitar_overdrive',
  PUNK: 'guitar_overdrive',
  POP_MAINSTREAM: 'guitar_clean',
  POP_SYNTH: 'guitar_clean',
  DISCO_4OTF: 'guitar_clean',
  REGGAE_ONE_DROP: 'organ',
  TRANCE: 'pad',
  DNB: 'pad',
  DUBSTEP: 'pad',
  BREAKBEAT: 'pad',
  EDM_HOUSE_TECHNO: 'pad',
  JAZZ_MODAL: 'piano',
};

/** Families whose chords are an electric piano unless the prompt says "piano". */
export const EPIANO_FAMILIES = ['LOFI', 'HIPHOP_BOOMBAP', 'TRAP_HALFTIME', 'RNB'];
