// The rating rows of the feedback window, by level of detail, and the words of its effect line.

export const FB_MODE_KEY = '__tv_ai_fb_mode';

export const GROUPS_DETAILED = Object.freeze([
  ['Overall', [['Overall', 'overall']]],
  [
    'Drums',
    [
      ['Groove (Drums)', 'drums_groove'],
      ['Drums pattern', 'drums_pattern'],
      ['Percussion layer', 'perc_layer'],
    ],
  ],
  [
    'Bass',
    [
      ['Bass', 'bass'],
      ['Bass pattern', 'bass_pattern'],
    ],
  ],
  [
    'Chords / Harmony',
    [
      ['Chords / Harmony', 'chords'],
      ['Chords rhythm / voicing', 'chords_rhythm'],
    ],
  ],
  [
    'Lead / Solo',
    [
      ['Lead (Sax)', 'lead'],
      ['Solo phrasing', 'solo_phrasing'],
      ['Solo spaces / breathing', 'solo_spaces'],
    ],
  ],
  ['Structure', [['Structure / Transitions', 'structure']]],
  [
    'Mix',
    [
      ['Mix balance', 'mix_balance'],
      ['Sound realism', 'sound_realism'],
    ],
  ],
]);

export const GROUPS_QUICK = Object.freeze([
  [
    'Quick',
    [
      ['Overall', 'overall'],
      ['Drums', 'drums_pattern'],
      ['Bass', 'bass_pattern'],
      ['Chords', 'chords_rhythm'],
      ['Solo', 'solo_phrasing'],
      ['Structure', 'structure'],
      ['Mix / Realism', 'mix_balance'],
    ],
  ],
]);

export const SEED_WORDS = Object.freeze({
  base: 'overall idea',
  drums: 'drums',
  perc: 'percussion',
  bass: 'bass',
  chords: 'chords',
  solo: 'solo',
  structure: 'structure',
  mix: 'mix / realism',
});

export const FB_TEXTS = Object.freeze({
  nothing: 'Nothing to save yet. Add at least one rating, then click Save feedback.',
  saved: 'Feedback saved. Future generations can use it.',
  savedStatus: 'Jam Generator feedback saved.',
  resetAsk: 'Reset Jam Generator feedback. This will erase all learned preferences.',
  reset: 'Learning reset. All saved feedback has been cleared.',
  resetStatus: 'Jam Generator feedback reset.',
});

/** The rows shown for a stored mode: Detailed only for "advanced". */
export const groupsFor = (mode) => (mode === 'advanced' ? GROUPS_DETAILED : GROUPS_QUICK);
