// The Help & Tips guides, in display order; their media stand beside the program under assets/help_tips_assets/.
export const HELP_TIPS_RESOURCE_PREFIX = 'assets/help_tips_assets/';

export const HELP_TIPS = Object.freeze([
  {
    id: 'help-import-midi',
    title: 'Import MIDI',
    category: 'Getting started',
    accent: 'cyan',
    media: 'help_tips_assets/how-import-midi.gif',
    preview: 'help_tips_assets/preview-import-midi.png',
    description: 'Import a MIDI file, choose the useful track, then open it in the viewer.',
    meta: ['MIDI', 'Tracks', 'Viewer'],
  },
  {
    id: 'help-loop',
    title: 'Set a loop',
    category: 'Practice',
    accent: 'gold',
    media: 'help_tips_assets/how-to-set-a-loop.gif',
    preview: 'help_tips_assets/preview-set-loop.png',
    description: 'Create a loop around a difficult phrase and repeat it cleanly while practicing.',
    meta: ['Loop', 'Practice', 'Timing'],
  },
  {
    id: 'help-generator',
    title: 'Use the generator',
    category: 'Jam',
    accent: 'pink',
    media: 'help_tips_assets/how-to-use-generator.gif',
    preview: 'help_tips_assets/preview-use-generator.png',
    description: 'Open Jam Generator, shape a style, then launch a fresh practice backing.',
    meta: ['Jam', 'Generate', 'Workflow'],
  },
  {
    id: 'help-midi-device',
    title: 'MIDI device scoring',
    category: 'Devices',
    accent: 'green',
    media: 'help_tips_assets/scoring-midi-device.gif',
    preview: 'help_tips_assets/preview-midi-device.png',
    description: 'Connect a compatible MIDI device and practice with live visual scoring feedback.',
    meta: ['MIDI device', 'Scoring', 'Practice'],
  },
]);

/** The resource path of a medium: below the help folder, a leading "/" dropped, a full path kept as it is. */
export function helpResourcePath(name) {
  const n = String(name ?? '').replace(/^\/+/, '');
  if (n.startsWith(HELP_TIPS_RESOURCE_PREFIX)) return n;
  return HELP_TIPS_RESOURCE_PREFIX + n.replace(/^help_tips_assets\//, '');
}

/** The guide index one step from `index` in direction `step` (±1), wrapping at both ends. */
export function stepGuide(index, step, count = HELP_TIPS.length) {
  return (((index + step) % count) + count) % count;
}
