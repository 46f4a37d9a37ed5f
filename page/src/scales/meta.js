// What the Scales page says about each family and scale folder, and its fixed orders.

export const PRIMARY_FAMILIES = ['Major Scales', 'Minor Scales', 'Modes'];
export const SECONDARY_FAMILY_ORDER = ['Pentatonic Scales', 'Blues Scale', 'World Scales', 'Advanced Jazz', 'Chromatic Scale'];
export const FAMILY_PRIORITY = [...PRIMARY_FAMILIES, ...SECONDARY_FAMILY_ORDER];
export const PREFERRED_KEYS = ['C', 'A', 'D', 'Bb', 'F', 'G', 'Eb', 'Db', 'E', 'B', 'Ab', 'Gb'];
export const QUICK_LAUNCH = ['F Major', 'E Natural Minor (Aeolian)', 'A Dorian', 'E Blues', 'D Minor Pentatonic', 'D Bayati'];

const fam = (icon, mood, description, accent, soft, glow, popular) => ({ icon, mood, description, accent, soft, glow, popular });
export const SCALE_FAMILY_META = {
  'Major Scales': fam('◆', 'Bright and essential', 'Clean tonal centers for reading, intonation work and straightforward improvisation.',
    '#d2a24d', 'rgba(210,162,77,0.16)', 'rgba(255,196,92,0.15)', ['C Major', 'G Major', 'Bb Major', 'D Major']),
  'Minor Scales': fam('◐', 'Dark and expressive', 'Natural, harmonic and melodic minor colors for phrasing, emotion and melodic control.',
    '#7a78ff', 'rgba(122,120,255,0.16)', 'rgba(139,136,255,0.14)',
    ['A Natural Minor (Aeolian)', 'C Harmonic Minor', 'C Melodic Minor', 'D Natural Minor (Aeolian)']),
  Modes: fam('◎', 'Modern modal colors', 'The classic modal palette for jazz, funk, fusion and vamp-based improvisation.',
    '#3cb8df', 'rgba(60,184,223,0.16)', 'rgba(72,204,255,0.14)', ['D Dorian', 'C Mixolydian', 'C Lydian', 'E Phrygian']),
  'Pentatonic Scales': fam('⬟', 'Simple and effective', 'Fast access to strong melodic shapes that work immediately for solos and practice loops.',
    '#3fb980', 'rgba(63,185,128,0.16)', 'rgba(85,224,155,0.14)',
    ['A Minor Pentatonic', 'C Major Pentatonic', 'E Minor Pentatonic', 'G Major Pentatonic']),
  'Blues Scale': fam('≈', 'Blue notes and grit', 'Immediate blues vocabulary with the most playable and recognizable bends of the language.',
    '#2da1d1', 'rgba(45,161,209,0.16)', 'rgba(61,183,235,0.14)', ['C Blues', 'A Blues', 'D Blues', 'F Blues']),
  'Chromatic Scale': fam('♯', 'Total note coverage', 'Useful for technical warmups, fingering control and hearing every semitone clearly.',
    '#d06262', 'rgba(208,98,98,0.16)', 'rgba(231,108,108,0.14)', ['C Chromatic', 'Bb Chromatic', 'D Chromatic', 'F Chromatic']),
  'Advanced Jazz': fam('✦', 'Tense and sophisticated', 'Altered, diminished and bebop colors for advanced harmony, tension and release.',
    '#c45e7c', 'rgba(196,94,124,0.16)', 'rgba(236,108,148,0.14)',
    ['C Altered (Super Locrian)', 'C Bebop Dominant', 'C Whole Tone', 'C Lydian Dominant']),
  'World Scales': fam('◈', 'Exotic and cinematic', 'Maqams, ragas and folk colors for melodies that instantly feel more distinctive.',
    '#a765d8', 'rgba(167,101,216,0.16)', 'rgba(192,124,244,0.14)', ['C Hijaz', 'D Bayati', 'C Hungarian Minor', 'C Kafi']),
};
export const DEFAULT_FAMILY_META = fam('•', 'Organized library', 'A curated scale family ready to load into the viewer.',
  '#8b93a8', 'rgba(139,147,168,0.16)', 'rgba(140,150,170,0.14)', []);

export const SCALE_FOLDER_META = {
  Major: 'Stable reference scale for tone, reading and easy practice starts.',
  'Natural Minor (Aeolian)': 'The most familiar natural minor sound.',
  'Harmonic Minor': 'Raised 7th for dramatic tension and classical color.',
  'Melodic Minor': 'Smooth ascending minor color used in jazz and modern harmony.',
  'Major Pentatonic': 'Open, singable and beginner-friendly.',
  'Minor Pentatonic': 'Strong blues-rock vocabulary with minimal notes.',
  Blues: 'Minor pentatonic plus the blue note.',
  Chromatic: 'Every semitone for precision and finger control.',
  Dorian: 'Minor color with a brighter sixth.',
  Phrygian: 'Dark and tense with a flat second.',
  Lydian: 'Bright, floating major color with a raised fourth.',
  Mixolydian: 'Dominant feel for funk, blues and modal jams.',
  Locrian: 'Most unstable mode, useful over diminished harmony.',
  'Altered (Super Locrian)': 'Maximum tension over altered dominant chords.',
  'Bebop Dominant': 'Classic eight-note dominant line language.',
  'Bebop Major': 'Major scale with bebop passing tone.',
  'Diminished Half-Whole': 'Symmetrical dominant tension.',
  'Diminished Whole-Half': 'Symmetrical diminished color.',
  'Dorian b2': 'Dark modal minor with a flat second.',
  'Locrian #2': 'Less closed than locrian, more usable melodically.',
  'Lydian Dominant': 'Bright dominant color for modern jazz.',
  'Mixolydian b6': 'Dominant mode with darker color.',
  'Whole Tone': 'Dreamy augmented symmetry.',
  'European Folk': 'Folk colors with strong melodic identity.',
  Maqams: 'Middle Eastern inspired modal colors.',
  Ragas: 'Indian-inspired scalar colors.',
  Hijaz: 'One of the most instantly recognizable maqam colors.',
  Bayati: 'Warm maqam color with a strong traditional feel.',
  Arabic: 'Broad Middle Eastern tonal flavor.',
  Byzantine: 'Tense, exotic and strongly cinematic.',
  'Double Harmonic': 'Symmetrical exotic sound with sharp contrast.',
  Freygish: 'Jewish/Spanish sounding dominant color.',
  'Phrygian Dominant': 'Dominant sound with eastern flavor.',
  'Hungarian Minor': 'Dramatic folk minor with raised fourth.',
  'Ukrainian Dorian': 'Minor-folk sound with raised fourth.',
  Kafi: 'Gentle raga color, close to a natural minor feel.',
  Kalyan: 'Raga color with a brighter raised fourth.',
};
