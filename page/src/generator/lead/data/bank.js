// The ten phrase templates of the lead, in bank order: rhythm family, contour in scale steps, motif cell slots
// (eighths of a bar) and how often the cell repeats.

export const PATTERN_BANK = Object.freeze(
  [
    { id: 'anthem_rise', pulse: 'push', contour: [0, 2, 4, 2, 0, -1, 0, 2], motifSlots: [0, 2, 4, 6], motifRepeat: 2 },
    {
      id: 'riff_bounce',
      pulse: 'riff',
      contour: [0, 0, 2, 1, 0, -1, 0, 1],
      motifSlots: [0, 1, 3, 4, 6],
      motifRepeat: 2,
    },
    { id: 'desc_answer', pulse: 'laid', contour: [0, 3, 2, 0, -1, -2, 0], motifSlots: [0, 2, 4, 6], motifRepeat: 2 },
    { id: 'octave_tag', pulse: 'climb', contour: [0, 2, 4, 7, 4, 2, 0], motifSlots: [0, 2, 3, 5, 6], motifRepeat: 2 },
    { id: 'turn_around', pulse: 'turn', contour: [0, 1, 3, 2, 0, -2, -1, 0], motifSlots: [0, 2, 3, 5], motifRepeat: 2 },
    { id: 'pedal_hook', pulse: 'pedal', contour: [0, 0, 0, 2, 0, 0, -1, 0], motifSlots: [0, 2, 4, 6], motifRepeat: 3 },
    {
      id: 'climb_release',
      pulse: 'climb',
      contour: [0, 1, 2, 3, 4, 2, 1, 0],
      motifSlots: [0, 1, 3, 5, 6],
      motifRepeat: 2,
    },
    {
      id: 'swing_lick',
      pulse: 'swing',
      contour: [0, 2, 1, 3, 2, 1, 0, -1],
      motifSlots: [0, 2, 4, 5, 7],
      motifRepeat: 2,
    },
    { id: 'sync_pop', pulse: 'sync', contour: [0, 2, 0, 4, 2, 0, 1, 0], motifSlots: [0, 1, 3, 5, 6], motifRepeat: 2 },
    { id: 'modal_wave', pulse: 'open', contour: [0, 2, 4, 5, 4, 2, 1, 0], motifSlots: [0, 2, 4, 6], motifRepeat: 2 },
  ].map(Object.freeze),
);

// Hook bonus per pattern style: the three templates that style favours and the weight they gain.
export const HOOK_STYLE_BONUS = Object.freeze({
  jazz: [['swing_lick', 'turn_around', 'modal_wave'], 0.55],
  rock: [['anthem_rise', 'riff_bounce', 'octave_tag'], 0.55],
  blues: [['riff_bounce', 'desc_answer', 'turn_around'], 0.6],
  funksoul: [['sync_pop', 'pedal_hook', 'riff_bounce'], 0.55],
  pop: [['sync_pop', 'anthem_rise', 'pedal_hook'], 0.52],
  urban: [['pedal_hook', 'sync_pop', 'desc_answer'], 0.58],
  electro: [['sync_pop', 'pedal_hook', 'anthem_rise'], 0.58],
  reggae: [['pedal_hook', 'desc_answer', 'sync_pop'], 0.58],
  arabic: [['modal_wave', 'turn_around', 'climb_release'], 0.58],
  eastern: [['modal_wave', 'climb_release', 'turn_around'], 0.58],
  indian: [['pedal_hook', 'modal_wave', 'climb_release'], 0.6],
  cinematic: [['modal_wave', 'desc_answer', 'pedal_hook'], 0.62],
  classical: [['modal_wave', 'desc_answer', 'climb_release'], 0.62],
});
