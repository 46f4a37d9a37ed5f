// The pulses that announce each note while a sequence plays: in Play mode a glowing frame flashes in the active-tile
// box and tints it in the note's colour until the note ends; in Learn mode, for imported, generated and scale
// pieces, the coming tile's keys swell in the note's colour on a layer of masked elements above the canvas.
import { byId } from '../core/dom.js';
import { DATA } from '../fingering/chart.js';
import { canvasUnits } from '../sequence/canvas_units.js';
import { playbackRunning } from '../sequence/highlight.js';
import { effectiveDuration } from './cue_math.js';
import { noteRgb, tileNote } from './note_rgb.js';
import { effectiveZoom } from '../core/zoom.js';
import { keyPulseDurationMs, keyPulsePeak, liteDurationMs, remainingMs, tintFallbackMs } from './pulse_math.js';
import { getSeqChainMode } from '../sequence/mode.js';
import { getCurrentPlayheadSec } from '../playback/seek.js';
import { songTicksToSec } from '../core/song_time.js';
import { normalizeNoteKey } from '../fingering/note_key.js';
import { cueStyle } from './cue_style.js';

const KEY_PULSE_SOURCES = new Set(['ai', 'import', 'scale']);
// The masked keys kept for copying: a few instruments' worth.
const MASKED_REGIONS_MAX = 256;

export function createPulses(win) {
  const $ = (id) => byId(win, id);
  const timers = { tint: 0, hold: 0 };
  const tokens = new Map();
  // The last pulse group made per tile.
  const groups = new Map();
  let tokenCount = 0;
  const mode = () => getSeqChainMode(win) ?? 'follow';

  const noteOf = (idx, note) => (note ? String(note) : tileNote(win, idx));

  function remaining(idx, fallback) {
    const secs = win.lastSeqStartSecDense;
    const start = secs?.[idx];
    const placed = win.lastSeqPlacedByIdx?.[idx];
    const item = win.lastSeqItems?.[idx];
    const ticks = placed?.durTicks > 0 ? placed.durTicks : item?.durTicks > 0 ? item.durTicks : NaN;
    const len = Number.isFinite(ticks) ? songTicksToSec(win, ticks) : NaN;
    const endSec = Number.isFinite(start) ? start + effectiveDuration(secs, idx, len) : NaN;
    return remainingMs({ endSec, cur: Number(getCurrentPlayheadSec(win)), fallback });
  }

  /** A new frame element for each pulse, in place of the last: its animation starts at the next style pass, where
   * restarting the same element's would need a forced layout between taking the animation off and putting it on. */
  function freshLiteElement(box) {
    const el = win.document.createElement('div');
    el.className = 'tvFollowLitePulse';
    el.setAttribute('aria-hidden', 'true');
    el.addEventListener('animationend', (ev) => {
      if (ev.target === el) el.classList.remove('tvFollowLitePulseAnim');
    });
    const last = box.querySelector('.tvFollowLitePulse');
    if (last) last.replaceWith(el);
    else box.append(el);
    return el;
  }

  function clearSnapFx() {
    for (const k of ['tint', 'hold']) {
      if (timers[k]) win.clearTimeout(timers[k]);
      timers[k] = 0;
    }
    const box = $('seqHighlight');
    if (box) {
      box.classList.remove('tvSnapOverlayTint');
      cueStyle(box, '--tv-active-pct', '0');
    }
    box?.querySelector('.tvFollowLitePulse')?.classList.remove('tvSnapLitePulseHold', 'tvFollowLitePulseAnim');
    const layer = $('tvActiveDurationLayer');
    if (layer) cueStyle(layer, 'opacity', '0');
    const fill = $('tvActiveDurationFill');
    if (fill) cueStyle(fill, 'height', '0%');
  }

  function lite(idx, ms, note) {
    const m = mode();
    if ((m !== 'snap' && m !== 'follow') || !playbackRunning(win)) return;
    const box = $('seqHighlight');
    if (!box) return;
    const key = noteOf(idx, note);
    const rgb = key ? noteRgb(win, key) : null;
    const own = box.style.getPropertyValue('--tv-note-rgb');
    const el = freshLiteElement(box);
    el.style.color = rgb ? `rgb(${rgb})` : own ? `rgb(${own})` : 'rgba(255,255,255,0.96)';
    if (rgb) el.style.setProperty('--tv-lite-pulse-rgb', rgb);
    const dur = liteDurationMs(ms);
    el.style.setProperty('--tvFollowPulseDur', `${dur}ms`);
    el.classList.add('tvFollowLitePulseAnim');
    if (m !== 'snap') return;
    el.classList.add('tvSnapLitePulseHold');
    if (timers.hold) win.clearTimeout(timers.hold);
    timers.hold = win.setTimeout(
      () => el.classList.remove('tvSnapLitePulseHold'),
      remaining(idx, Math.max(420, dur + 160)),
    );
  }

  function tint(idx, ms, note) {
    const box = $('seqHighlight');
    if (!box) return;
    box.classList.add('tvSnapOverlayTint');
    cueStyle(box, '--tv-note-rgb', noteRgb(win, noteOf(idx, note)));
    cueStyle(box, '--tv-active-pct', '1');
    const layer = $('tvActiveDurationLayer');
    if (layer) cueStyle(layer, 'opacity', '1');
    const fill = $('tvActiveDurationFill');
    if (fill) cueStyle(fill, 'height', '100%');
    if (timers.tint) win.clearTimeout(timers.tint);
    timers.tint = win.setTimeout(clearSnapFx, remaining(idx, tintFallbackMs(ms)));
  }

  function pulseLayer() {
    let layer = $('tvSeqDomPulseLayer');
    const wrap = $('canvasWrap');
    if (!layer && wrap) {
      layer = win.document.createElement('div');
      layer.id = 'tvSeqDomPulseLayer';
      layer.setAttribute('aria-hidden', 'true');
      const box = $('seqHighlight');
      if (box?.parentElement === wrap) wrap.insertBefore(layer, box);
      else wrap.append(layer);
      if (!wrap.style.position && win.getComputedStyle(wrap).position === 'static') wrap.style.position = 'relative';
    }
    const cv = $('cv');
    if (layer && cv) {
      const z = Number(effectiveZoom(win)) || (Number($('zoom')?.value) || 0) / 100;
      const { w, h } = canvasUnits(cv);
      Object.assign(layer.style, { width: `${w}px`, height: `${h}px`, transform: `scale(${z > 0 ? z : 1})` });
    }
    return layer;
  }

  // A key cut to its mask, made once per mask: each pulse takes a copy, which keeps the parsed mask instead of
  // resolving its picture's URL again for every key of every note.
  const maskedRegions = new Map();
  function maskedRegion(r) {
    let el = maskedRegions.get(r.maskDataUrl);
    if (!el) {
      if (maskedRegions.size >= MASKED_REGIONS_MAX) maskedRegions.clear();
      el = win.document.createElement('div');
      el.className = 'tvSeqDomPulseRegion tvSeqDomPulseRegionAnim';
      const mask = `url("${r.maskDataUrl}")`;
      for (const p of ['maskImage', 'webkitMaskImage']) el.style[p] = mask;
      maskedRegions.set(r.maskDataUrl, el);
    }
    return el;
  }

  function keyPulse(idx, ms, note) {
    const placed = win.lastSeqPlacedByIdx?.[idx];
    if (mode() !== 'follow' || !playbackRunning(win) || !placed) return;
    const key = normalizeNoteKey(noteOf(idx, note));
    const ids = win.__tvFingering?.noteMap?.[key];
    if (!Array.isArray(ids) || !ids.length) return;
    const layer = pulseLayer();
    if (!layer) return;
    // Each pulse's own token: a later pulse of the same tile takes its group over, and its end removes only its own.
    const token = (tokenCount += 1);
    tokens.set(idx, token);
    groups.get(idx)?.remove();
    const doc = win.document;
    const group = doc.createElement('div');
    group.className = 'tvSeqDomPulseGroup';
    group.dataset.tvSeqPulseIdx = String(idx);
    const dur = keyPulseDurationMs(ms);
    const rgb = noteRgb(win, key);
    const y = placed.y - (win.__seqVirtual ? win.__seqVirtualY0 || 0 : 0);
    const gs = group.style;
    gs.left = `${placed.x}px`;
    gs.top = `${y}px`;
    gs.width = `${DATA.W}px`;
    gs.height = `${DATA.H}px`;
    gs.color = `rgb(${rgb})`;
    gs.setProperty('--tv-seq-dom-pulse-rgb', rgb);
    gs.setProperty('--tv-seq-dom-pulse-dur', `${dur}ms`);
    gs.setProperty('--tv-seq-dom-pulse-scale', String(keyPulsePeak(ids.length)));
    for (let k = 0; k < ids.length; k++) {
      const r = DATA.regions[ids[k]];
      const box = r?.bbox;
      if (!Array.isArray(box) || box.length !== 4 || !r.maskDataUrl) continue;
      const el = maskedRegion(r).cloneNode(false);
      const es = el.style;
      es.left = `${box[0]}px`;
      es.top = `${box[1]}px`;
      es.width = `${box[2] - box[0] + 1}px`;
      es.height = `${box[3] - box[1] + 1}px`;
      es.setProperty('--tv-seq-dom-pulse-rgb', rgb);
      group.append(el);
    }
    if (!group.children.length) return;
    layer.append(group);
    groups.set(idx, group);
    win.setTimeout(() => {
      if (tokens.get(idx) !== token) return;
      group.remove();
      tokens.delete(idx);
      groups.delete(idx);
    }, dur + 110);
  }

  /** The wrapper of the canvas pulse: the effect of the current mode and source. */
  function choose(next, idx, ms, note) {
    const m = mode();
    if (m === 'snap') {
      lite(idx, ms, note);
      tint(idx, ms, note);
      return next(idx, ms, note);
    }
    if (m === 'follow' && KEY_PULSE_SOURCES.has(String(win.__tvCurrentMidiSource ?? '').toLowerCase())) {
      return keyPulse(idx, ms, note);
    }
    return next(idx, ms, note);
  }

  return { lite, keyPulse, clearSnapFx, choose };
}
