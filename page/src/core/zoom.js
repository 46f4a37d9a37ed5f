// The zoom of the chart and the tiles: the slider's factor (x1.5 in Play mode), applied as one scale to the canvas
// and its layers. The policy that sets the slider when the view changes belongs to the practice tools, which hand it
// over here; until then asking it to run does nothing.
import { byId } from './dom.js';
import { attempt } from './report.js';

export const SNAP_ZOOM_FACTOR = 1.5;

const policies = new WeakMap();

/** "snap" (Play mode) or "follow" (Learn mode), as the mode select says. */
export function getSeqChainMode(win) {
  try {
    return byId(win, 'seqChainMode')?.value === 'snap' ? 'snap' : 'follow';
  } catch {
    /* no mode select yet: Learn mode */
    return 'follow';
  }
}

/** Play mode with more than one note in the note text magnifies by 1.5. */
export function snapFactor(mode, noteText) {
  // Two notes are a blank between two non-blanks: asked on every zoom read, the text of a long piece is not split.
  return mode === 'snap' && /\S\s+\S/.test(String(noteText ?? '')) ? SNAP_ZOOM_FACTOR : 1;
}

/** The zoom the chart and the tiles are drawn at: the slider's factor, times 1.5 in Play mode. */
export function effectiveZoom(win) {
  const snap = snapFactor(getSeqChainMode(win), byId(win, 'noteSequence')?.value);
  return ((Number(byId(win, 'zoom')?.value) || 0) / 100) * snap;
}

const boxScales = new WeakMap();

/**
 * Says that `el` is laid out at `scale` CSS pixels per unit rather than one: the zoom then scales it by what is left.
 * The tiles' canvas below 100 % is laid out at the size it shows, since the web view paints (and filters) a box at
 * its own size before the scale.
 */
export function setBoxScale(el, scale) {
  if (scale === 1) boxScales.delete(el);
  else boxScales.set(el, scale);
}

/** Scales one of the zoom's layers to the zoom `z`. */
function scaleLayer(el, z) {
  const transform = `scale(${z / (boxScales.get(el) ?? 1)})`;
  el.style.transformOrigin = 'top left';
  if (el.style.transform !== transform) el.style.transform = transform;
}

/** Shows the slider's value and scales the canvas and its layers to the effective zoom. */
export function applyZoom(win) {
  const slider = byId(win, 'zoom');
  const label = byId(win, 'zoomLabel');
  if (slider && label && label.textContent !== slider.value) label.textContent = slider.value;
  const z = effectiveZoom(win);
  for (const id of ['cv', 'bgLayer', 'tvSeqDomPulseLayer']) {
    const el = byId(win, id);
    if (el) scaleLayer(el, z);
  }
}

/** Scales `el`, one of the zoom's layers, to the effective zoom (after its box changed scale). */
export function applyLayerZoom(win, el) {
  scaleLayer(el, effectiveZoom(win));
}

/** Hands over the policy of the window: `{ update(), fitBeforeLayout(), updateSoon() }`. */
export function setZoomPolicy(win, policy) {
  policies.set(win, policy);
}

/** Sets the slider for the view now; answers false when the window has no policy. */
export function updateZoomPolicy(win) {
  const policy = policies.get(win);
  if (!policy) return false;
  attempt('zoom policy', () => policy.update());
  return true;
}

/**
 * Sets the slider for the tiles about to be laid out (before they are, so that they are laid out once); answers false
 * when the window has no policy.
 */
export function fitZoomBeforeLayout(win) {
  const policy = policies.get(win);
  if (!policy) return false;
  attempt('zoom policy', () => policy.fitBeforeLayout());
  return true;
}

/** Sets the slider for the view after the next layout (two frames, or 60 ms at the latest). */
export function updateZoomPolicySoon(win) {
  const policy = policies.get(win);
  if (policy) attempt('zoom policy', () => policy.updateSoon());
}
