// Learn and Play modes: the hidden select is the source of truth, the header switch mirrors it; a change moves
// the dock, the note label and the framing, and redraws the tiles two frames later.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { cinemaFraming, switchText } from './framing.js';
import { viewerBox } from './viewport.js';
import { asRelayout } from './paint.js';
import { setIcon } from '../frame/icons.js';
import { applyZoom, getSeqChainMode, updateZoomPolicySoon } from '../core/zoom.js';
import { clearAllMultiSelection } from '../core/selection.js';
import { clearPlayModeEffects, restartWithCountdown } from '../core/practice_steps.js';
import { playerFocusIdx } from '../core/player_steps.js';

const SWITCH_MS = 260;
const RESTART_SOURCES = new Set(['import', 'ai', 'scale']);

/** A mode switch has begun: the overlay is not laid out again until it ends (at most 260 ms). */
export function beginSeqModeSwitch(win) {
  win.__tvSeqModeSwitchingUntil = Date.now() + SWITCH_MS;
}

export function isSeqModeSwitching(win) {
  return Date.now() < (win.__tvSeqModeSwitchingUntil || 0);
}

export { getSeqChainMode };

export function syncModeSwitchFromSelect(win) {
  const mode = getSeqChainMode(win);
  const sw = byId(win, 'seqChainModeSwitch');
  if (sw) sw.checked = mode === 'snap';
  const text = byId(win, 'seqChainModeText');
  if (text) text.textContent = switchText(mode);
}

export function isPlayModeByUserRule(win) {
  return (
    String(byId(win, 'seqChainModeText')?.textContent ?? '')
      .trim()
      .toLowerCase() === 'grid mode'
  );
}

export function updateSeqNoteLabelVisibility(win) {
  const label = byId(win, 'seqNoteLabel');
  if (!label) return;
  const play = getSeqChainMode(win) === 'snap';
  label.style.display = play ? 'none' : '';
  label.setAttribute('aria-hidden', play ? 'true' : 'false');
  if (play) label.classList.remove('active');
}

const computedDisplay = (win, el) =>
  el ? (attempt('mode: getComputedStyle', () => win.getComputedStyle(el).display) ?? el.style.display) : 'none';

export function updatePlayModeFraming(win) {
  const box = viewerBox(win);
  if (!box) return;
  const tilesShown =
    computedDisplay(win, byId(win, 'canvasWrap')) !== 'none' &&
    computedDisplay(win, byId(win, 'viewerHome')) === 'none' &&
    computedDisplay(win, byId(win, 'viewerScales')) === 'none';
  box.classList.toggle('tvHideRightScrollbarInPlay', tilesShown && getSeqChainMode(win) === 'snap');
  const tight = tilesShown && isPlayModeByUserRule(win);
  box.classList.toggle('tvPlayCinemaTight', tight);
  if (!tight) {
    box.style.removeProperty('--tvPlayCinemaInset');
    box.style.removeProperty('--tvPlayCinemaScaleY');
    return;
  }
  const { inset, scaleY } = cinemaFraming(box.clientHeight || box.offsetHeight || 1);
  box.style.setProperty('--tvPlayCinemaInset', `${inset}px`);
  box.style.setProperty('--tvPlayCinemaScaleY', scaleY.toFixed(5));
}

export function setDockCollapsedForSeqMode(win, collapsed) {
  // Expanded is the dock's own default: a page that never collapsed it stores nothing.
  attempt('mode: getItem', () => {
    const stored = win.localStorage.getItem('tvDockManualStateV2');
    if (collapsed || stored !== null) {
      win.localStorage.setItem('tvDockManualStateV2', collapsed ? 'collapse' : 'expand');
    }
  });
  attempt('mode: toggle', () => win.document.body.classList.toggle('tvDockCollapsed', collapsed));
  attempt('mode: dockCollapseBtn', () => {
    const btn = byId(win, 'dockCollapseBtn');
    if (!btn) return;
    const label = collapsed ? 'Show left menu' : 'Hide left menu';
    btn.classList.toggle('is-collapsed', collapsed);
    btn.setAttribute('aria-label', label);
    btn.title = label;
    setIcon(btn.querySelector('.tvIcon'), collapsed ? 'expand' : 'collapse');
  });
  for (const id of ['quickStartDropdown', 'toolsDropdown', 'exportMenu']) {
    attempt('mode: byId', () => {
      const el = byId(win, id);
      if (el) el.style.display = 'none';
    });
  }
  for (const id of ['quickStartMenuBtn', 'exportMenuBtn']) {
    attempt('mode: setAttribute', () => byId(win, id)?.setAttribute('aria-expanded', 'false'));
  }
  const changed = () => win.dispatchEvent(new win.Event('tv:dock-layout-changed'));
  attempt('mode: step', changed);
  attempt('mode: requestAnimationFrame', () => win.requestAnimationFrame(changed));
}

function scheduleRedraw(win) {
  if (win.__tvSeqModeToggleRaf) {
    attempt('mode: cancelAnimationFrame', () => win.cancelAnimationFrame(win.__tvSeqModeToggleRaf));
  }
  const redraw = () => {
    win.__tvSeqModeToggleRaf = 0;
    attempt('mode: isArray', () => {
      const items = win.lastSeqItems;
      if (!win.sequenceMode || !Array.isArray(items) || !items.length) return;
      const idx = Math.max(0, playerFocusIdx(win) ?? 0);
      win.__tvCleanupSequenceViewport();
      if (getSeqChainMode(win) === 'snap') win.drawSequenceSnapWindow(items, idx);
      else asRelayout(win, () => win.drawSequence(items));
      win.showSeqHighlightForIdx(idx);
    });
    win.__tvSeqModeSwitchingUntil = 0;
  };
  try {
    win.__tvSeqModeToggleRaf = win.requestAnimationFrame(() => {
      win.__tvSeqModeToggleRaf = win.requestAnimationFrame(redraw);
    });
  } catch {
    /* no animation frames (hidden page): the switch ends now */
    win.__tvSeqModeSwitchingUntil = 0;
  }
}

function restartIfPlaying(win) {
  const source = String(win.__tvCurrentMidiSource ?? '')
    .trim()
    .toLowerCase();
  const st = win.midiPreviewState;
  const playing = st?.ctx?.state === 'running' && Boolean(st.raf || st.timer || st.scheduler);
  const counting = byId(win, 'tvLaunchCountdown')?.classList.contains('tv-show');
  if (!RESTART_SOURCES.has(source) || !(playing || counting)) return;
  const sel = byId(win, 'midiTrackSelect');
  const trackIdx = sel ? Number(sel.value || 0) : win.lastTrackIdx;
  if (!Number.isFinite(trackIdx)) return;
  win.setTimeout(() => restartWithCountdown(win, { trackIdx, source, force: true }), 0);
}

/** The mode whose change was handled in the current step, per window (the switch passes its change to the select). */
const handledNow = new WeakMap();

export function onModeChange(win) {
  const mode = getSeqChainMode(win);
  if (handledNow.get(win) === mode) return;
  handledNow.set(win, mode);
  Promise.resolve().then(() => handledNow.delete(win));
  beginSeqModeSwitch(win);
  if (win.__tvSeqRelayoutRaf) attempt('mode: step', () => win.cancelAnimationFrame(win.__tvSeqRelayoutRaf));
  win.__tvSeqRelayoutRaf = 0;
  if (win.__tvSeqRelayoutTimer) attempt('mode: step', () => win.clearTimeout(win.__tvSeqRelayoutTimer));
  win.__tvSeqRelayoutTimer = 0;
  const play = mode === 'snap';
  attempt('mode: syncModeSwitchFromSelect', () => syncModeSwitchFromSelect(win));
  attempt('mode: setDockCollapsedForSeqMode', () => setDockCollapsedForSeqMode(win, play));
  if (!play) clearPlayModeEffects(win);
  else clearAllMultiSelection(win);
  attempt('mode: updateSeqNoteLabelVisibility', () => updateSeqNoteLabelVisibility(win));
  applyZoom(win);
  attempt('mode: updatePlayModeFraming', () => updatePlayModeFraming(win));
  scheduleRedraw(win);
  updateZoomPolicySoon(win);
  attempt('mode: restartIfPlaying', () => restartIfPlaying(win));
}

export function bindModeSwitch(win) {
  const select = byId(win, 'seqChainMode');
  select?.addEventListener('change', () => onModeChange(win));
  byId(win, 'seqChainModeSwitch')?.addEventListener('change', (ev) => {
    if (!select) return;
    select.value = ev.target.checked ? 'snap' : 'follow';
    select.dispatchEvent(new win.Event('change', { bubbles: true }));
  });
  updateSeqNoteLabelVisibility(win);
  updatePlayModeFraming(win);
  win.addEventListener('resize', () => updatePlayModeFraming(win), { passive: true });
}
