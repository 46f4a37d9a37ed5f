// The built-in scale library: 34 scale types in 12 roots for the alto and the tenor saxophone, each a small
// Standard MIDI File made from the type's intervals, the root, the key and the type's group. The page build turns
// `libraryMaps()` into the data the page holds (page/build.mjs); nothing of it is typed by hand.
//   node tools/scales/scale_library.mjs            prints the number of files and bytes per key
//   node tools/scales/scale_library.mjs PATH KEY   prints one file as hexadecimal bytes

/** [family, type, intervals, group]; a world type's family carries its world group after a "/". */
export const SCALE_TYPES = [
  ['Major Scales', 'Major', [0, 2, 4, 5, 7, 9, 11], 'A'],
  ['Minor Scales', 'Natural Minor (Aeolian)', [0, 2, 3, 5, 7, 8, 10], 'A'],
  ['Minor Scales', 'Harmonic Minor', [0, 2, 3, 5, 7, 8, 11], 'A'],
  ['Minor Scales', 'Melodic Minor', [0, 2, 3, 5, 7, 9, 11], 'A'],
  ['Pentatonic Scales', 'Major Pentatonic', [0, 2, 4, 7, 9], 'A'],
  ['Pentatonic Scales', 'Minor Pentatonic', [0, 3, 5, 7, 10], 'A'],
  ['Blues Scale', 'Blues', [0, 3, 5, 6, 7, 10], 'A'],
  ['Modes', 'Dorian', [0, 2, 3, 5, 7, 9, 10], 'A'],
  ['Modes', 'Mixolydian', [0, 2, 4, 5, 7, 9, 10], 'A'],
  ['Modes', 'Lydian', [0, 2, 4, 6, 7, 9, 11], 'A'],
  ['Chromatic Scale', 'Chromatic', [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], 'A'],
  ['Advanced Jazz', 'Diminished Half-Whole', [0, 1, 3, 4, 6, 7, 9, 10], 'A'],
  ['Advanced Jazz', 'Diminished Whole-Half', [0, 2, 3, 5, 6, 8, 9, 11], 'A'],
  ['Advanced Jazz', 'Altered (Super Locrian)', [0, 1, 3, 4, 6, 8, 10], 'A'],
  ['Advanced Jazz', 'Whole Tone', [0, 2, 4, 6, 8, 10], 'A'],
  ['World Scales/Maqams', 'Hijaz', [0, 1, 4, 5, 7, 8, 10], 'C'],
  ['World Scales/Maqams', 'Freygish', [0, 1, 4, 5, 7, 8, 10], 'C'],
  ['World Scales/Maqams', 'Double Harmonic', [0, 1, 4, 5, 7, 8, 11], 'C'],
  ['World Scales/Maqams', 'Bayati', [0, 1, 3, 5, 7, 8, 10], 'C'],
  ['World Scales/European Folk', 'Hungarian Minor', [0, 2, 3, 6, 7, 8, 11], 'C'],
  ['World Scales/European Folk', 'Ukrainian Dorian', [0, 2, 3, 6, 7, 9, 10], 'C'],
  ['World Scales/Ragas', 'Kalyan', [0, 2, 4, 6, 7, 9, 11], 'C'],
  ['World Scales/Ragas', 'Kafi', [0, 2, 3, 5, 7, 9, 10], 'C'],
  ['Modes', 'Phrygian', [0, 1, 3, 5, 7, 8, 10], 'B'],
  ['World Scales/Maqams', 'Phrygian Dominant', [0, 1, 4, 5, 7, 8, 10], 'C'],
  ['World Scales/Maqams', 'Byzantine', [0, 1, 4, 5, 7, 8, 11], 'C'],
  ['World Scales/Maqams', 'Arabic', [0, 1, 4, 5, 7, 8, 11], 'C'],
  ['Modes', 'Locrian', [0, 1, 3, 5, 6, 8, 10], 'D'],
  ['Advanced Jazz', 'Lydian Dominant', [0, 2, 4, 6, 7, 9, 10], 'D'],
  ['Advanced Jazz', 'Dorian b2', [0, 1, 3, 5, 7, 9, 10], 'D'],
  ['Advanced Jazz', 'Mixolydian b6', [0, 2, 4, 5, 7, 8, 10], 'D'],
  ['Advanced Jazz', 'Locrian #2', [0, 2, 3, 5, 6, 8, 10], 'D'],
  ['Advanced Jazz', 'Bebop Dominant', [0, 2, 4, 5, 7, 9, 10, 11], 'D'],
  ['Advanced Jazz', 'Bebop Major', [0, 2, 4, 5, 7, 8, 9, 11], 'D'],
];

/** Roots with flats only, in library order, with their pitch class. */
export const ROOTS = ['C', 'Db', 'D', 'Eb', 'E', 'F', 'Gb', 'G', 'Ab', 'A', 'Bb', 'B'];

/** Per key: the base note of root C and the program of each group (null: no program change). */
export const KEY_RULES = {
  alto: { base: 48, programs: { A: 65, B: 65, C: 65, D: null } },
  tenor: { base: 48, programs: { A: 66, B: 66, C: 65, D: null } },
};

const TICKS = 480;

export function libraryPath(family, type, root) {
  return `${family}/${type}/${root} ${type}.mid`;
}

/** Start note and octave count of a file: the alto's group A keeps G to A within one octave, Bb and B go down one. */
export function placement(key, group, rootIndex) {
  const s = KEY_RULES[key].base + rootIndex;
  if (key !== 'alto' || group !== 'A') return { start: s, octaves: 2 };
  if (rootIndex >= 7 && rootIndex <= 9) return { start: s, octaves: 1 };
  if (rootIndex >= 10) return { start: s - 12, octaves: 2 };
  return { start: s, octaves: 2 };
}

/** Up through the octaves, the top note, and back down to the start note. */
export function scaleNotes(intervals, start, octaves) {
  const up = [];
  for (let k = 0; k < octaves; k += 1) for (const i of intervals) up.push(start + 12 * k + i);
  up.push(start + 12 * octaves);
  return [...up, ...up.slice(0, -1).reverse()];
}

const u32 = (n) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];

/** One format-0 file: tempo 120, 4/4, an optional program change, quarter notes back to back, end of track. */
export function midiFileBytes(notes, program) {
  const events = [0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, 0x00, 0xff, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08];
  if (program !== null) events.push(0x00, 0xc0, program);
  for (const n of notes) events.push(0x00, 0x90, n, 0x60, 0x83, 0x60, 0x80, n, 0x40);
  events.push(0x00, 0xff, 0x2f, 0x00);
  const head = [0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, TICKS >> 8, TICKS & 255];
  return Uint8Array.from([...head, 0x4d, 0x54, 0x72, 0x6b, ...u32(events.length), ...events]);
}

/** Every file of one key, in library order: { path, bytes }. */
export function libraryFiles(key) {
  const out = [];
  for (const [family, type, intervals, group] of SCALE_TYPES) {
    ROOTS.forEach((root, r) => {
      const { start, octaves } = placement(key, group, r);
      const bytes = midiFileBytes(scaleNotes(intervals, start, octaves), KEY_RULES[key].programs[group]);
      out.push({ path: libraryPath(family, type, root), bytes });
    });
  }
  return out;
}

const base64 = (bytes) => Buffer.from(bytes).toString('base64');

/** { alto, tenor }: each a map of library path to the file's standard base64 text. */
export function libraryMaps() {
  const maps = {};
  for (const key of Object.keys(KEY_RULES)) {
    maps[key] = {};
    for (const { path, bytes } of libraryFiles(key)) maps[key][path] = base64(bytes);
  }
  return maps;
}

/** The page module that holds the maps. */
export function libraryModuleSource() {
  return `// Generated by tools/scales/scale_library.mjs when the page is built.\nexport default ${JSON.stringify(libraryMaps())};\n`;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [path, key = 'alto'] = process.argv.slice(2);
  if (path) {
    const file = libraryFiles(key).find((f) => f.path === path);
    if (!file) {
      console.error(`no such file: ${path}`);
      process.exit(1);
    }
    console.log(Buffer.from(file.bytes).toString('hex').replace(/(..)/g, '$1 ').trim());
  } else {
    for (const k of Object.keys(KEY_RULES)) {
      const files = libraryFiles(k);
      console.log(`${k}: ${files.length} files, ${files.reduce((n, f) => n + f.bytes.length, 0)} bytes`);
    }
  }
}
