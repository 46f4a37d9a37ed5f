// Which top-bar buttons lead back from the current view. Pure: the caller reads the page's state.

/**
 * @param {object} s { hasHomeBtn, homeShown, canvasShown, setupShown, scalesShown, source, viewerMode }
 * @returns {{home: boolean, aiBacking: boolean, scales: boolean}}
 */
export function topButtons(s) {
  const scales = s.source === 'scale' && s.viewerMode === 'sequence';
  if (!s.hasHomeBtn) return { home: false, aiBacking: false, scales };
  if (s.homeShown && !s.canvasShown && !s.setupShown && !s.scalesShown) {
    return { home: false, aiBacking: false, scales };
  }
  const overlay = s.canvasShown && !s.scalesShown;
  if (s.source === 'scale' && overlay) return { home: false, aiBacking: false, scales };
  const home = s.scalesShown || s.viewerMode === 'fingering' || (overlay && s.source !== 'scale');
  return { home, aiBacking: s.source === 'ai' && overlay, scales };
}

/** The Learn/Play switch is hidden over the Home view, the fingering controls and the Scales page. */
export function modeSwitchShown({ homeShown, fingeringControlsShown, scalesShown }) {
  return !(homeShown || fingeringControlsShown || scalesShown);
}

/** The dock preset that opening the sequence view applies for a source. */
export const PRESET_BY_SOURCE = Object.freeze({ scale: 'scales', manual: 'work', import: 'midi', ai: 'ai_midi' });

export function presetForSource(source) {
  return PRESET_BY_SOURCE[String(source ?? '')] ?? 'default';
}
