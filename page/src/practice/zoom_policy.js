// The policy that sets the zoom slider whenever the view changes: three rows in Learn mode, the viewer's height in
// Play mode, at least large in the fingering view, the first zoom elsewhere (the zoom itself is core/zoom.js).
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import { DATA } from '../fingering/chart.js';
import { LABEL_H, TILE_GAP } from '../sequence/layout.js';
import { fitPercent, threeRowsPercent, zoomBucket, zoomTarget } from './zoom_math.js';
import { applyZoom as applyZoomOf, effectiveZoom, getSeqChainMode, snapFactor } from '../core/zoom.js';
import { drawSequence, drawSequenceSnapWindow } from '../sequence/tiles.js';
import { getPreferredSequenceFocusIdx } from '../playback/seek.js';
import { applyCompactModes, measureRowWidth } from './compact_player.js';

const PLAY_FIT = 0.96;
const FINGERING_FIT = 0.7;

const snapOf = (win) => snapFactor(getSeqChainMode(win) ?? 'follow', byId(win, 'noteSequence')?.value);

export function createZoomPolicy(win) {
  const $ = (id) => byId(win, id);
  const slider = () => $('zoom');
  const initial = Number(slider()?.value) > 0 ? Number(slider().value) : 100;
  const state = { bucket: null, baseOther: null, baseLearn: 30, busy: false, raf: 0, timer: 0 };
  if (win.__viewerMode === undefined || win.__viewerMode === null || win.__viewerMode === '') win.__viewerMode = 'home';

  const snap = () => snapOf(win);
  const getEffectiveZoom = () => effectiveZoom(win);

  const applyZoom = () => applyZoomOf(win);

  function viewer() {
    const box = win.document.querySelector('.viewerbox');
    return { viewH: box?.clientHeight || 800, viewW: box?.clientWidth || 1200 };
  }

  function nativeSize(bucket) {
    const tileH = Number(win.lastSeqTileH) || DATA.H + LABEL_H;
    if (win.sequenceMode) return { nativeH: tileH, nativeW: DATA.W };
    const cv = $('cv');
    if (bucket === 'fingering' && !(cv?.height > 0)) return { nativeH: DATA.H, nativeW: DATA.W };
    return { nativeH: cv?.height || DATA.H, nativeW: cv?.width || DATA.W };
  }

  function targetFor(bucket, s) {
    const max = Number(s.max) || 150;
    const min = Number(s.min) || 30;
    const v = viewer();
    const fit = (f) => fitPercent({ f, ...v, ...nativeSize(bucket), snap: snap(), min, max });
    const gap = Number.isFinite(win.lastSeqBaseGap) ? win.lastSeqBaseGap : TILE_GAP;
    const tileH = Number(win.lastSeqTileH) || DATA.H + LABEL_H;
    const current = Number(s.value) || state.baseOther;
    return zoomTarget({
      bucket,
      current,
      max,
      baseOther: state.baseOther,
      baseLearn: state.baseLearn,
      fitPlay: bucket === 'play' ? fit(PLAY_FIT) : NaN,
      fitFingering: bucket === 'fingering' ? fit(FINGERING_FIT) : NaN,
      fitLearn: bucket === 'learn' ? threeRowsPercent({ ...v, tileH, gap, baseW: DATA.W, snap: snap(), max }) : NaN,
    });
  }

  function redrawAtFocus() {
    const items = win.lastSeqItems;
    if (!win.sequenceMode || !Array.isArray(items) || !items.length) return;
    const idx = Math.max(0, Number(getPreferredSequenceFocusIdx(win)) || 0);
    if (getSeqChainMode(win) === 'snap') drawSequenceSnapWindow(win, items, idx);
    else drawSequence(win, items);
    call(win, 'showSeqHighlightForIdx', idx);
  }

  /** Sets the slider for the view shown; with `layoutNext`, for the tiles about to be laid out, which are not redrawn. */
  function update(layoutNext = false) {
    if (state.busy) return;
    const s = slider();
    if (!s) return;
    state.busy = true;
    try {
      const bucket = zoomBucket({
        viewerMode: win.__viewerMode,
        sequenceShown: layoutNext || Boolean(win.sequenceMode),
        playSwitchOn: Boolean($('seqChainModeSwitch')?.checked),
      });
      state.bucket = bucket;
      const min = bucket === 'learn' ? 10 : 30;
      if (Number(s.min) !== min) s.min = String(min);
      state.baseLearn = min;
      if (state.baseOther === null) state.baseOther = Number(s.value) || initial || 50;
      const target = targetFor(bucket, s);
      if (Number.isFinite(target) && Math.abs((Number(s.value) || 0) - target) >= 1) {
        s.value = String(Math.round(target));
        applyZoom();
        if (!layoutNext) redrawAtFocus();
      }
    } finally {
      state.busy = false;
    }
  }

  function updateSoon() {
    if (state.raf) win.cancelAnimationFrame(state.raf);
    if (state.timer) win.clearTimeout(state.timer);
    state.raf = win.requestAnimationFrame(() => {
      state.raf = win.requestAnimationFrame(() => {
        state.raf = 0;
        attempt('zoom policy', update);
      });
    });
    state.timer = win.setTimeout(() => {
      state.timer = 0;
      attempt('zoom policy', update);
    }, 60);
  }

  return {
    getEffectiveZoom,
    applyZoom,
    update: () => update(),
    // The player bar's compact classes change the viewer's height: settled now, not at the next frame after the fit.
    // The row is measured as the new view lays it out (it may have been hidden, or the dock may have moved it).
    fitBeforeLayout: () => {
      attempt('compact player', () => applyCompactModes(win, measureRowWidth(win)));
      update(true);
    },
    updateSoon,
    state,
    initial,
  };
}
