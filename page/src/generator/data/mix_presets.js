// Target mixer volumes by role for each style family and for the presets that differ from their family.
// Columns: drums, bass, chords, piano, lead, other.

const row = ([drums, bass, chords, piano, lead, other]) => Object.freeze({ drums, bass, chords, piano, lead, other });

export const BALANCED_MIX = row([0.82, 0.8, 0.72, 0.66, 0.74, 0.7]);

export const FAMILY_MIX = Object.freeze(
  Object.fromEntries(
    Object.entries({
      CINEMATIC_SCORE: [0.25, 0.55, 0.86, 0.72, 0.72, 0.7],
      AMBIENT_PAD: [0.12, 0.38, 0.92, 0.8, 0.48, 0.7],
      WESTERN: [0.78, 0.8, 0.86, 0.46, 0.66, 0.7],
      CLASSICAL: [0.0, 0.55, 0.62, 0.74, 0.86, 0.7],
      WORLD_ARABIC: [0.92, 0.84, 0.74, 0.52, 0.72, 0.7],
      WORLD_BALKAN: [0.94, 0.84, 0.76, 0.46, 0.7, 0.7],
      WORLD_SLAVIC: [0.9, 0.82, 0.74, 0.55, 0.72, 0.7],
      WORLD_INDIAN: [0.86, 0.82, 0.78, 0.6, 0.7, 0.7],
      WORLD_KLEZMER: [0.9, 0.82, 0.76, 0.55, 0.72, 0.7],
      ROCK_STRAIGHT: [0.92, 0.84, 0.88, 0.45, 0.64, 0.7],
      ROCK_SHUFFLE: [0.88, 0.82, 0.84, 0.52, 0.66, 0.7],
      METAL: [0.98, 0.9, 0.92, 0.3, 0.58, 0.7],
      PUNK: [0.96, 0.86, 0.9, 0.34, 0.6, 0.7],
      POP_MAINSTREAM: [0.82, 0.8, 0.72, 0.66, 0.74, 0.7],
      POP_SYNTH: [0.84, 0.78, 0.78, 0.55, 0.72, 0.7],
      RNB: [0.82, 0.9, 0.66, 0.6, 0.74, 0.7],
      LOFI: [0.6, 0.82, 0.72, 0.75, 0.66, 0.7],
      HIPHOP_BOOMBAP: [0.92, 0.94, 0.6, 0.55, 0.62, 0.7],
      TRAP_HALFTIME: [0.94, 0.96, 0.55, 0.48, 0.58, 0.7],
      EDM_HOUSE_TECHNO: [0.92, 0.9, 0.7, 0.55, 0.65, 0.7],
      DISCO_4OTF: [0.9, 0.88, 0.7, 0.62, 0.66, 0.7],
      TRANCE: [0.9, 0.84, 0.78, 0.6, 0.62, 0.7],
      BREAKBEAT: [0.92, 0.88, 0.66, 0.54, 0.62, 0.7],
      DNB: [0.98, 0.94, 0.52, 0.45, 0.6, 0.7],
      DUBSTEP: [0.95, 0.98, 0.5, 0.4, 0.55, 0.7],
      FUNK: [0.92, 0.92, 0.68, 0.72, 0.76, 0.7],
      JAZZ_SWING: [0.8, 0.88, 0.62, 0.7, 0.78, 0.7],
      JAZZ_MODAL: [0.78, 0.84, 0.68, 0.72, 0.8, 0.7],
      JAZZ_FUSION: [0.86, 0.88, 0.74, 0.7, 0.82, 0.7],
      JAZZ_LATIN: [0.9, 0.86, 0.64, 0.74, 0.76, 0.7],
      REGGAE_ONE_DROP: [0.8, 0.88, 0.7, 0.6, 0.62, 0.7],
    }).map(([family, values]) => [family, row(values)]),
  ),
);

export const PRESET_MIX = Object.freeze(
  Object.fromEntries(
    Object.entries({
      Ambient_Soundscape: [0.06, 0.28, 0.94, 0.84, 0.42, 0.7],
      Horror_Tension: [0.04, 0.4, 0.92, 0.76, 0.4, 0.7],
      Cinematic_Suspense: [0.1, 0.52, 0.9, 0.72, 0.5, 0.7],
      Cinematic_Epic: [0.55, 0.72, 0.9, 0.7, 0.68, 0.7],
      Indian_RagaDrone: [0.35, 0.5, 0.92, 0.7, 0.6, 0.7],
    }).map(([preset, values]) => [preset, row(values)]),
  ),
);

/** The row of Love_Song and of every preset whose code begins with "Love_". */
export const LOVE_MIX = row([0.7, 0.78, 0.72, 0.78, 0.72, 0.7]);
