// The tracks of a generated file: their order, names, channels and General MIDI programs.

export const TRACK_LAYOUT = Object.freeze([
  { key: 'drums', name: 'Drums', channel: 9 },
  { key: 'bass', name: 'Bass', channel: 1 },
  { key: 'chords', name: 'Chords', channel: 0 },
  { key: 'piano', name: 'Piano', channel: 3 },
  { key: 'lead', name: 'Lead', channel: 2 },
]);

const DEFAULT_SWITCHES = { drums: true, bass: true, chords: true, piano: false, lead: true };

/** The track switches of a configuration: its `tracks` object, else drums, bass, chords and lead on, piano off. */
export function trackSwitches(cfg) {
  const t = cfg?.tracks;
  if (t === null || typeof t !== 'object') return { ...DEFAULT_SWITCHES };
  return Object.fromEntries(TRACK_LAYOUT.map(({ key }) => [key, Boolean(t[key])]));
}

const BASS_PROGRAMS = [
  [['CINEMATIC_SCORE', 'CLASSICAL', 'AMBIENT_PAD'], 43],
  [['JAZZ_SWING', 'JAZZ_LATIN', 'JAZZ_MODAL', 'JAZZ_FUSION'], 32],
  [['EDM_HOUSE_TECHNO', 'TRANCE', 'BREAKBEAT', 'DNB'], 38],
  [['DUBSTEP'], 39],
];

export function bassProgram(family) {
  return BASS_PROGRAMS.find(([families]) => families.includes(family))?.[1] ?? 33;
}

const CHORD_PROGRAMS = {
  piano: 0,
  epiano1: 4,
  clav: 7,
  organ: 16,
  guitar: 25,
  acoustic_guitar: 25,
  guitar_clean: 27,
  guitar_muted: 28,
  guitar_overdrive: 29,
  guitar_distortion: 30,
  strings: 48,
  choir: 52,
  pad: 88,
};

/** The program of the chord instrument ("piano" when none); an unknown instrument plays as piano. */
export function chordProgram(instrument) {
  return CHORD_PROGRAMS[instrument ?? 'piano'] ?? 0;
}
