// Target mixer volumes by role for each style family and for the presets that differ from their family.
// Columns: drums, bass, chords, piano, lead, other.

const row = ([drums, bass, chords, piano, lead, other]) => Object.freeze({ drums, bass, chords, piano, lead, other });

export const BALANCED_MIX = row([0.82, 0.80, 0.72, 0.66, 0.74, 0.70]);

export const FAMILY_MIX = Object.freeze(Object.fromEntries(Object.entries({
  CINEMATIC_SCORE: [0.25, 0.55, 0.86, 0.72, 0.72, 0.70],
  AMBIENT_PAD: [0.12, 0.38, 0.92, 0.80, 0.48, 0.70],
  WESTERN: [0.78, 0.80, 0.86, 0.46, 0.66, 0.70],
  CLASSICAL: [0.00, 0.55, 0.62, 0.74, 0.86, 0.70],
  WORLD_ARABIC: [0.92, 0.84, 0.74, 0.52, 0.72, 0.70],
  WORLD_BALKAN: [0.94, 0.84, 0.76, 0.46, 0.70, 0.70],
  WORLD_SLAVIC: [0.90, 0.82, 0.74, 0.55, 0.72, 0.70],
  WORLD_INDIAN: [0.86, 0.82, 0.78, 0.60, 0.70, 0.70],
  WORLD_KLEZMER: [0.90, 0.82, 0.76, 0.55, 0.72, 0.70],
  ROCK_STRAIGHT: [0.92, 0.84, 0.88, 0.45, 0.64, 0.70],
  ROCK_SHUFFLE: [0.88, 0.82, 0.84, 0.52, 0.66, 0.70],
  METAL: [0.98, 0.90, 0.92, 0.30, 0.58, 0.70],
  PUNK: [0.96, 0.86, 0.90, 0.34, 0.60, 0.70],
  POP_MAINSTREAM: [0.82, 0.80, 0.72, 0.66, 0.74, 0.70],
  POP_SYNTH: [0.84, 0.78, 0.78, 0.55, 0.72, 0.70],
  RNB: [0.82, 0.90, 0.66, 0.60, 0.74, 0.70],
  LOFI: [0.60, 0.82, 0.72, 0.75, 0.66, 0.70],
  HIPHOP_BOOMBAP: [0.92, 0.94, 0.60, 0.55, 0.62, 0.70],
  TRAP_HALFTIME: [0.94, 0.96, 0.55, 0.48, 0.58, 0.70],
  EDM_HOUSE_TECHNO: [0.92, 0.90, 0.70, 0.55, 0.65, 0.70],
  DISCO_4OTF: [0.90, 0.88, 0.70, 0.62, 0.66, 0.70],
  TRANCE: [0.90, 0.84, 0.78, 0.60, 0.62, 0.70],
  BREAKBEAT: [0.92, 0.88, 0.66, 0.54, 0.62, 0.70],
  DNB: [0.98, 0.94, 0.52, 0.45, 0.60, 0.70],
  DUBSTEP: [0.95, 0.98, 0.50, 0.40, 0.55, 0.70],
  FUNK: [0.92, 0.92, 0.68, 0.72, 0.76, 0.70],
  JAZZ_SWING: [0.80, 0.88, 0.62, 0.70, 0.78, 0.70],
  JAZZ_MODAL: [0.78, 0.84, 0.68, 0.72, 0.80, 0.70],
  JAZZ_FUSION: [0.86, 0.88, 0.74, 0.70, 0.82, 0.70],
  JAZZ_LATIN: [0.90, 0.86, 0.64, 0.74, 0.76, 0.70],
  REGGAE_ONE_DROP: [0.80, 0.88, 0.70, 0.60, 0.62, 0.70],
}).map(([family, values]) => [family, row(values)])));

export const PRESET_MIX = Object.freeze(Object.fromEntries(Object.entries({
  Ambient_Soundscape: [0.06, 0.28, 0.94, 0.84, 0.42, 0.70],
  Horror_Tension: [0.04, 0.40, 0.92, 0.76, 0.40, 0.70],
  Cinematic_Suspense: [0.10, 0.52, 0.90, 0.72, 0.50, 0.70],
  Cinematic_Epic: [0.55, 0.72, 0.90, 0.70, 0.68, 0.70],
  Indian_RagaDrone: [0.35, 0.50, 0.92, 0.70, 0.60, 0.70],
}).map(([preset, values]) => [preset, row(values)])));

/** The row of Love_Song and of every preset whose code begins with "Love_". */
export const LOVE_MIX = row([0.70, 0.78, 0.72, 0.78, 0.72, 0.70]);
