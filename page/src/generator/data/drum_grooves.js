// Kit grooves. A row: voice `v`, positions `at` (beats from the bar start; [beats, triplet eighths] for triplet
// positions), velocity `vel` before the bar's boost, optional probability `p` (one draw per position, or one for
// all with `one`), `chorus` (chorus bars only), `when` (conditions that must hold; no draw otherwise).
// `line` rows walk the bar in `step` beats (`dbl`: the step with the double-time feel), `on`/`off` velocities.
// `each` rows repeat their `rows` on every beat n (positions relative to n), on `beats` when given.
// p may be a number, 'hat' (the song's hat probability), ['hat', delta] or ['c2', when busy, otherwise].

const T = (beats, trips) => [beats, trips];

export const GROOVES = {
  FOUR_ON_FLOOR: [
    { v: 'KICK', at: [0, 1, 2, 3], vel: 105 },
    { v: 'CLAP', at: [1, 3], vel: 100 },
    { line: 'HH', step: 0.5, dbl: 0.25, on: 66, off: 56, p: 'hat' },
    { v: 'CRASH', at: [0], vel: 92, chorus: true, p: 0.55 },
    { v: 'OHH', at: [1.5, 3.5], vel: 65 },
  ],
  JAZZ_SWING: [
    {
      each: [
        { v: 'RIDE', at: [0], vel: 80 },
        { v: 'RIDE', at: [T(0, 2)], vel: 68 },
      ],
    },
    { v: 'HH', at: [1, 3], vel: 55 },
    { v: 'KICK', at: [0], vel: 55, p: 0.6 },
  ],
  LATIN_REGGAETON: [
    { v: 'KICK', at: [0], vel: 96 },
    { v: 'KICK', at: [1.5], vel: 90 },
    { v: 'KICK', at: [2], vel: 94 },
    { v: 'KICK', at: [3.5], vel: 90 },
    { v: 'SNARE', at: [1, 3], vel: 100 },
    { line: 'HH', step: 0.5, on: 58, off: 58, p: ['hat', -0.05] },
    { v: 'CRASH', at: [0], vel: 86, chorus: true, p: 0.55 },
  ],
  LATIN_MERENGUE: [
    { v: 'KICK', at: [0], vel: 92 },
    { v: 'SNARE', at: [1], vel: 98 },
    { v: 'KICK', at: [2], vel: 90 },
    { v: 'SNARE', at: [3], vel: 98 },
    { line: 'HH', step: 0.25, on: 52, off: 42, p: ['hat', 0.02] },
    { v: 'KICK', at: [3.5], vel: 84, p: 0.45 },
  ],
  LATIN_FLAMENCO: [
    { v: 'KICK', at: [0], vel: 84 },
    { v: 'KICK', at: [2], vel: 82 },
    { v: 'CLAP', at: [1, 3], vel: 92 },
    { v: 'CLAP', at: [1.5], vel: 78, p: 0.55 },
    { v: 'CLAP', at: [3.5], vel: 78, p: 0.55 },
    { line: 'HH', step: 0.5, on: 48, off: 48, p: ['hat', -0.1] },
  ],
  LATIN_CLAVE: [
    { v: 'KICK', at: [0], vel: 86 },
    { v: 'KICK', at: [2], vel: 80 },
    { v: 'RIM', at: [0], vel: 72 },
    { v: 'RIM', at: [0.5], vel: 64 },
    { v: 'RIM', at: [1.5], vel: 66 },
    { v: 'RIM', at: [3], vel: 68 },
    { line: 'HH', step: 0.5, on: 54, off: 54, p: 'hat' },
    { v: 'CRASH', at: [0], vel: 84, chorus: true, p: 0.35 },
  ],
  LATIN_OTHER: [
    { v: 'KICK', at: [0], vel: 85 },
    { v: 'KICK', at: [2], vel: 80 },
    { v: 'RIM', at: [1, 3], vel: 70 },
    { line: 'HH', step: 0.5, on: 55, off: 55, p: 'hat' },
  ],
  JAZZ_MODAL: [
    {
      each: [
        { v: 'RIDE', at: [0], vel: 72 },
        { v: 'HH', at: [0.5], vel: 48, p: 0.35 },
      ],
    },
    { v: 'HH', at: [1, 3], vel: 50, p: 0.55, one: true },
    { v: 'KICK', at: [0], vel: 52, p: 0.35 },
  ],
  JAZZ_FUSION: [
    { line: 'HH', step: 0.25, on: 60, off: 50, p: 'hat' },
    { v: 'SNARE', at: [1, 3], vel: 104 },
    { v: 'KICK', at: [0], vel: 96 },
    { v: 'KICK', at: [1.5], vel: 88, p: 0.85 },
    { v: 'KICK', at: [2.5], vel: 90, p: 0.7 },
    { v: 'CRASH', at: [0], vel: 90, chorus: true, p: 0.55 },
  ],
  FUNK: [
    { line: 'HH', step: 0.5, on: 58, off: 48, p: ['hat', -0.05], when: ['soul'] },
    { line: 'HH', step: 0.25, on: 62, off: 52, p: ['hat', 0.03], when: ['!soul'] },
    { v: 'SNARE', at: [1, 3], vel: 104 },
    { v: 'KICK', at: [0], vel: 96 },
    { v: 'KICK', at: [1.5], vel: 86, p: 0.8 },
    { v: 'KICK', at: [2.5], vel: 88, p: 0.65 },
    { v: 'KICK', at: [3], vel: 84, p: 0.55 },
    { v: 'RIM', at: [1.25], vel: 56, p: 0.45, when: ['!soul'] },
    { v: 'RIM', at: [2.75], vel: 56, p: 0.4, when: ['!soul'] },
    { v: 'CRASH', at: [0], vel: 88, chorus: true, p: 0.45 },
  ],
  REGGAE_ONE_DROP: [
    { v: 'KICK', at: [2], vel: 90 },
    { v: 'SNARE', at: [2], vel: 88 },
    { each: [{ v: 'HH', at: [0.5], vel: 60, p: 'hat' }] },
  ],
  WESTERN: [
    { line: 'HH', step: 0.5, on: 62, off: 54, p: ['hat', -0.05] },
    { v: 'RIM', at: [1, 3], vel: 98, when: ['train'] },
    { v: 'SNARE', at: [1, 3], vel: 98, when: ['!train'] },
    { v: 'KICK', at: [0], vel: 92 },
    { v: 'KICK', at: [2], vel: 88, p: 0.75 },
    { v: 'RIM', at: [0.5], vel: 60, p: 0.55, when: ['train'] },
    { v: 'RIM', at: [2.5], vel: 60, p: 0.55, when: ['train'] },
    { v: 'CRASH', at: [0], vel: 86, chorus: true, p: 0.35 },
  ],
  TRAP_HALFTIME: [
    { v: 'SNARE', at: [2], vel: 105 },
    { v: 'KICK', at: [0], vel: 95 },
    { v: 'KICK', at: [1.5], vel: 88, p: ['c2', 0.85, 0.7] },
    { line: 'HH', step: 0.25, dbl: 0.125, on: 62, off: 48, p: 'hat' },
  ],
  HIPHOP_BOOMBAP: [
    { v: 'KICK', at: [0], vel: 95 },
    { v: 'SNARE', at: [1], vel: 100 },
    { v: 'KICK', at: [1.75], vel: 88, p: ['c2', 0.8, 0.7] },
    { v: 'SNARE', at: [3], vel: 100 },
    { line: 'HH', step: 0.25, on: 55, off: 55, p: 'hat' },
  ],
  METAL: [
    { line: 'HH', step: 0.25, dbl: 0.125, on: 64, off: 54, p: 'hat' },
    { v: 'SNARE', at: [1, 3], vel: 110 },
    { v: 'KICK', at: [0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5], vel: 98, p: 0.92 },
    { v: 'CRASH', at: [0], vel: 96, chorus: true, p: 0.7 },
  ],
  PUNK: [
    { line: 'HH', step: 0.5, on: 70, off: 62, p: 'hat' },
    { v: 'SNARE', at: [1, 3], vel: 108 },
    { v: 'KICK', at: [0], vel: 100 },
    { v: 'KICK', at: [2], vel: 94, p: 0.85 },
    { v: 'KICK', at: [3.5], vel: 86, p: 0.65 },
    { v: 'CRASH', at: [0], vel: 92, chorus: true, p: 0.6 },
  ],
  DNB: [
    { v: 'SNARE', at: [1, 3], vel: 108 },
    { v: 'KICK', at: [0], vel: 100 },
    { v: 'KICK', at: [1.5], vel: 92, p: 0.85 },
    { v: 'KICK', at: [2.5], vel: 94, p: 0.75 },
    { line: 'HH', step: 0.25, on: 55, off: 47, p: 'hat' },
  ],
  DUBSTEP: [
    { v: 'SNARE', at: [2], vel: 112 },
    { v: 'KICK', at: [0], vel: 102 },
    { v: 'KICK', at: [1.5], vel: 94, p: 0.8 },
    { v: 'KICK', at: [3.25], vel: 92, p: 0.7 },
    { line: 'HH', step: 0.5, on: 58, off: 58, p: ['hat', -0.18] },
  ],
  BREAKBEAT: [
    { v: 'SNARE', at: [1, 3], vel: 106 },
    { v: 'KICK', at: [0], vel: 98 },
    { v: 'KICK', at: [1.75], vel: 90, p: 0.8 },
    { v: 'KICK', at: [2.75], vel: 92, p: 0.75 },
    { line: 'HH', step: 0.5, on: 62, off: 54, p: 'hat' },
  ],
  TRANCE: [
    { v: 'KICK', at: [0, 1, 2, 3], vel: 104 },
    { v: 'CLAP', at: [1, 3], vel: 95 },
    {
      each: [
        { v: 'HH', at: [0.5], vel: 62 },
        { v: 'OHH', at: [0.75], vel: 55, p: 0.55 },
      ],
    },
  ],
  LOFI_RNB: [
    { v: 'KICK', at: [0], vel: 78 },
    { v: 'SNARE', at: [1, 3], vel: 80 },
    { v: 'KICK', at: [2.5], vel: 66, p: 0.6 },
    { line: 'HH', step: 0.5, on: 34, off: 34, p: ['hat', -0.25] },
  ],
  OTHER: [
    { line: 'HH', step: 0.5, dbl: 0.25, on: 65, off: 57, p: 'hat' },
    { v: 'SNARE', at: [2], vel: 108, when: ['halfTime'] },
    { v: 'SNARE', at: [1, 3], vel: 105, when: ['!halfTime'] },
    { v: 'KICK', at: [0], vel: 100 },
    { v: 'KICK', at: [2], vel: 92, p: ['c2', 0.9, 0.75] },
    { v: 'KICK', at: [3.5], vel: 82, p: ['c2', 0.65, 0.4] },
    { v: 'CRASH', at: [0], vel: 90, chorus: true, p: 0.55 },
  ],
};

/** The fifteen shuffle grooves (no draws): c1 = complexity medium or busy, c2 = busy only. */
export const SHUFFLE_GROOVES = [
  [
    // 0 classic
    {
      each: [
        { v: 'HH', at: [0], vel: 70 },
        { v: 'HH', at: [T(0, 2)], vel: 62 },
      ],
    },
    { v: 'SNARE', at: [1, 3], vel: 102 },
    { v: 'KICK', at: [0], vel: 98 },
    { v: 'KICK', at: [2], vel: 92 },
    { v: 'OHH', at: [T(3, 2)], vel: 66, when: ['c1'] },
  ],
  [
    // 1 Texas
    {
      each: [
        { v: 'HH', at: [0], vel: 68 },
        { v: 'HH', at: [T(0, 1)], vel: 58 },
        { v: 'HH', at: [T(0, 2)], vel: 64 },
      ],
    },
    { v: 'SNARE', at: [1, 3], vel: 104 },
    { v: 'KICK', at: [0], vel: 98 },
    { v: 'KICK', at: [2], vel: 92 },
    { v: 'KICK', at: [1.5], vel: 86, when: ['c1'] },
    { v: 'KICK', at: [2.5], vel: 82, when: ['c2'] },
    { v: 'SNARE', at: [T(1, -1), T(3, -1)], vel: 40, when: ['c1'] },
    { v: 'CRASH', at: [0], vel: 90, chorus: true },
  ],
  [
    // 2 ride
    {
      each: [
        { v: 'RIDE', at: [0], vel: 74 },
        { v: 'RIDE', at: [T(0, 2)], vel: 64 },
      ],
    },
    { v: 'SNARE', at: [1, 3], vel: 102 },
    { v: 'KICK', at: [0], vel: 96 },
    { v: 'KICK', at: [2], vel: 90 },
    { v: 'KICK', at: [T(2, 2)], vel: 80, when: ['c1'] },
    { v: 'CRASH', at: [0], vel: 92, chorus: true },
  ],
  [
    // 3 sparse
    {
      each: [
        { v: 'HH', at: [0], vel: 64 },
        { v: 'HH', at: [T(0, 2)], vel: 56 },
      ],
    },
    { v: 'RIM', at: [1, 3], vel: 90, when: ['rimBar'] },
    { v: 'SNARE', at: [1, 3], vel: 98, when: ['!rimBar'] },
    { v: 'KICK', at: [0], vel: 96 },
    { v: 'KICK', at: [2], vel: 88, when: ['c1'] },
    { v: 'OHH', at: [T(3, 2)], vel: 66, when: ['c2'] },
  ],
  [
    // 4 Chicago
    {
      each: [
        { v: 'HH', at: [0], vel: 70 },
        { v: 'HH', at: [T(0, 2)], vel: 60 },
      ],
    },
    { v: 'RIM', at: [1, 3], vel: 98 },
    { v: 'KICK', at: [0], vel: 98 },
    { v: 'KICK', at: [2], vel: 92, when: ['c1'] },
    { v: 'KICK', at: [3.5], vel: 82, when: ['c2'] },
    { v: 'SNARE', at: [T(1, 2), T(3, 2)], vel: 42, when: ['c1'] },
  ],
  [
    // 5 jump blues
    {
      each: [
        { v: 'HH', at: [0], vel: 68 },
        { v: 'HH', at: [T(0, 2)], vel: 62 },
      ],
    },
    { v: 'SNARE', at: [1, 3], vel: 100 },
    { v: 'CLAP', at: [1, 3], vel: 92 },
    { v: 'KICK', at: [0], vel: 94 },
    { v: 'KICK', at: [2], vel: 90 },
    { v: 'KICK', at: [0.5, 2.5], vel: 78, when: ['c1'] },
    { v: 'CRASH', at: [0], vel: 90, chorus: true },
  ],
  [
    // 6 boogie
    {
      each: [
        { v: 'HH', at: [0], vel: 68 },
        { v: 'HH', at: [T(0, 2)], vel: 60 },
      ],
    },
    { v: 'SNARE', at: [1, 3], vel: 102 },
    { v: 'KICK', at: [0], vel: 100 },
    { v: 'KICK', at: [2], vel: 92 },
    { v: 'KICK', at: [1.5], vel: 84 },
    { v: 'KICK', at: [3.25], vel: 82, when: ['c2'] },
    { v: 'OHH', at: [T(1, 2), T(3, 2)], vel: 64, when: ['c1'] },
  ],
  [
    // 7 slow blues
    {
      each: [
        { v: 'RIDE', at: [0], vel: 70 },
        { v: 'RIDE', at: [T(0, 2)], vel: 60 },
      ],
    },
    { v: 'SNARE', at: [1, 3], vel: 94 },
    { v: 'KICK', at: [0], vel: 90 },
    { v: 'KICK', at: [2], vel: 84, when: ['c1'] },
    { v: 'OHH', at: [T(3, 2)], vel: 60, when: ['c1'] },
  ],
  [
    // 8 gospel
    {
      each: [
        { v: 'HH', at: [0], vel: 70 },
        { v: 'HH', at: [T(0, 2)], vel: 62 },
      ],
    },
    { v: 'SNARE', at: [1, 3], vel: 102 },
    { v: 'CLAP', at: [1, 3], vel: 96 },
    { v: 'KICK', at: [0], vel: 96 },
    { v: 'KICK', at: [2], vel: 90, when: ['c1'] },
    { v: 'CRASH', at: [0], vel: 96, chorus: true, when: ['b8=0'] },
  ],
  [
    // 9 half-time
    {
      each: [
        { v: 'HH', at: [0], vel: 66 },
        { v: 'HH', at: [T(0, 2)], vel: 58 },
      ],
    },
    { v: 'SNARE', at: [2], vel: 108 },
    { v: 'KICK', at: [0], vel: 98 },
    { v: 'KICK', at: [1], vel: 86, when: ['c1'] },
    { v: 'KICK', at: [3], vel: 86, when: ['c2'] },
    { v: 'CRASH', at: [0], vel: 92, chorus: true },
  ],
  [
    // 10 double-time
    {
      each: [
        { v: 'HH', at: [0], vel: 66 },
        { v: 'HH', at: [T(0, 1)], vel: 56 },
        { v: 'HH', at: [T(0, 2)], vel: 62 },
      ],
    },
    { v: 'SNARE', at: [1, 3], vel: 100 },
    { v: 'KICK', at: [0], vel: 96 },
    { v: 'KICK', at: [2], vel: 90 },
    { v: 'SNARE', at: [T(3, 1)], vel: 40, when: ['c2'] },
  ],
  [
    // 11 drags
    {
      each: [
        { v: 'HH', at: [0], vel: 70 },
        { v: 'HH', at: [T(0, 2)], vel: 62 },
      ],
    },
    { v: 'SNARE', at: [T(1, -0.5), T(3, -0.5)], vel: 36 },
    { v: 'SNARE', at: [1, 3], vel: 104 },
    { v: 'KICK', at: [0], vel: 98 },
    { v: 'KICK', at: [2], vel: 92, when: ['c1'] },
    { v: 'KICK', at: [T(2, 2)], vel: 82, when: ['c1'] },
  ],
  [
    // 12 tom accent
    {
      each: [
        { v: 'RIDE', at: [0], vel: 70 },
        { v: 'RIDE', at: [T(0, 2)], vel: 60 },
      ],
    },
    { v: 'SNARE', at: [1, 3], vel: 100 },
    { v: 'KICK', at: [0], vel: 96 },
    { v: 'KICK', at: [2], vel: 90, when: ['c1'] },
    { v: 'MID_TOM', at: [T(3, 1)], vel: 62, when: ['c1', 'b4=3'] },
    { v: 'LOW_TOM', at: [T(3, 2)], vel: 64, when: ['c1', 'b4=3'] },
  ],
  [
    // 13 train
    {
      each: [
        { v: 'HH', at: [0], vel: 66 },
        { v: 'HH', at: [T(0, 2)], vel: 58 },
        { v: 'RIM', at: [T(0, 1)], vel: 54, beats: [1, 3], when: ['c1'] },
      ],
    },
    { v: 'RIM', at: [1, 3], vel: 94 },
    { v: 'KICK', at: [0], vel: 98 },
    { v: 'KICK', at: [2], vel: 90 },
    { v: 'CRASH', at: [0], vel: 90, chorus: true },
  ],
  [
    // 14 stop-time
    {
      each: [
        { v: 'HH', at: [0], vel: 68 },
        { v: 'HH', at: [T(0, 2)], vel: 60 },
      ],
      stopBeats: [0],
    },
    { v: 'SNARE', at: [1, 3], vel: 102, when: ['!stop'] },
    { v: 'KICK', at: [0], vel: 98, when: ['!stop'] },
    { v: 'KICK', at: [2], vel: 92, when: ['!stop', 'c1'] },
    { v: 'KICK', at: [0], vel: 96, when: ['stop'] },
    { v: 'SNARE', at: [2], vel: 108, when: ['stop'] },
    { v: 'CRASH', at: [0], vel: 96, chorus: true, when: ['b8=0'] },
  ],
];

export const WORLD_GROOVES = {
  ARABIC_MALFUF_DABKE: [
    { v: 'KICK', at: [0], vel: 100 },
    { v: 'RIM', at: [1], vel: 78 },
    { v: 'KICK', at: [2], vel: 92 },
    { v: 'RIM', at: [3], vel: 78 },
    { v: 'HH', at: [0.5, 1.5, 2.5, 3.5], vel: 58, when: ['c1'] },
  ],
  ARABIC_BALADI: [
    { v: 'KICK', at: [0], vel: 102 },
    { v: 'RIM', at: [1], vel: 76 },
    { v: 'KICK', at: [2], vel: 94 },
    { v: 'RIM', at: [3], vel: 76 },
    { v: 'SNARE', at: [1.5], vel: 68, when: ['c1'] },
    { v: 'SNARE', at: [2.5], vel: 64, p: 0.55, when: ['c2'] },
  ],
  ARABIC_OTHER: [
    { v: 'KICK', at: [0], vel: 102 },
    { v: 'RIM', at: [1], vel: 78 },
    { v: 'SNARE', at: [2], vel: 86 },
    { v: 'RIM', at: [3], vel: 78 },
    { v: 'KICK', at: [1.5], vel: 80, when: ['alt1'] },
    { v: 'KICK', at: [2.5], vel: 80, when: ['alt2'] },
  ],
  BALKAN: [
    { v: 'KICK', at: [0], vel: 98 },
    { v: 'SNARE', at: [1], vel: 96 },
    { v: 'KICK', at: [2], vel: 92 },
    { v: 'SNARE', at: [3], vel: 96 },
    { line: 'HH', step: 0.5, on: 60, off: 50, p: 0.78, when: ['c1', '!rachenitsa'] },
    { line: 'HH', step: 0.25, on: 60, off: 50, p: 0.78, when: ['c1', 'rachenitsa'] },
    { v: 'CRASH', at: [0], vel: 88, chorus: true, p: 0.55 },
  ],
  SLAVIC: [
    { v: 'KICK', at: [0], vel: 100 },
    { v: 'SNARE', at: [1], vel: 90 },
    { v: 'KICK', at: [2], vel: 96 },
    { v: 'SNARE', at: [3], vel: 90 },
    { line: 'HH', step: 0.5, on: 43, off: 43, p: 0.7 },
  ],
  INDIAN_QUIET: [
    { v: 'RIM', at: [2], vel: 50, p: 0.35 },
    { v: 'HH', at: [0], vel: 32, p: 0.25, when: ['c1'] },
  ],
  INDIAN_BHANGRA: [
    { v: 'KICK', at: [0], vel: 106 },
    { v: 'CLAP', at: [1], vel: 92 },
    { v: 'KICK', at: [2], vel: 102 },
    { v: 'CLAP', at: [3], vel: 92 },
    { v: 'HH', at: [0.5, 1.5, 2.5, 3.5], vel: 48, when: ['c1'] },
  ],
  INDIAN_OTHER: [
    { v: 'KICK', at: [0], vel: 100 },
    { v: 'SNARE', at: [1], vel: 94 },
    { v: 'KICK', at: [2], vel: 92 },
    { v: 'SNARE', at: [3], vel: 94 },
    { v: 'KICK', at: [1.5], vel: 78, p: 0.55, when: ['c1'] },
  ],
  KLEZMER: [
    { v: 'KICK', at: [0], vel: 96 },
    { v: 'SNARE', at: [1], vel: 92 },
    { v: 'KICK', at: [2], vel: 90 },
    { v: 'SNARE', at: [3], vel: 92 },
    { line: 'HH', step: 0.5, on: 42, off: 42, p: 0.72 },
    { v: 'RIM', at: [3.5], vel: 64, p: 0.35, when: ['hora'] },
  ],
};
