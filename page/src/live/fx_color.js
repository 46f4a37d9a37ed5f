// Colours of one score pop-up: the note's colour, or the one found on screen, spread into the custom properties
// that the pop-up's style rules read. Without any colour the pop-up keeps its class colours.
import { attempt } from '../core/report.js';
import { roundHalfUp } from '../sound/note_names.js';
import { noteTileBaseColor } from '../grid/colours.js';

const WHITE = [255, 255, 255];
const DEEP = [14, 18, 28];

/** Each channel as round(a x (1 - t) + b x t). */
export function mixRgb(a, b, t) {
  return a.map((v, i) => roundHalfUp(v * (1 - t) + b[i] * t));
}

/** Red, green and blue of an "rgb(...)" or "rgba(...)" text, or null; a fully transparent colour gives null. */
export function parseRgbText(text) {
  const m = /^rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)(?:[\s,/]+([\d.]+%?))?\s*\)$/i.exec(
    String(text ?? '').trim(),
  );
  if (!m) return null;
  if (m[4] !== undefined && parseFloat(m[4]) === 0) return null;
  const rgb = [m[1], m[2], m[3]].map(Number);
  return rgb.every(Number.isFinite) ? rgb.map((v) => Math.min(255, Math.max(0, roundHalfUp(v)))) : null;
}

/** Red, green and blue of a tile colour record {r, g, b}, or null unless all three are finite. */
export function rgbOfRecord(c) {
  if (!c || typeof c !== 'object') return null;
  const rgb = [c.r, c.g, c.b].map(Number);
  return rgb.every(Number.isFinite) ? rgb.map((v) => roundHalfUp(v)) : null;
}

/** The custom properties of a pop-up coloured by `rgb`. */
export function payloadColorProps(rgb) {
  const join = (c) => c.join(',');
  return {
    '--fx-rgb': join(rgb),
    '--fx-rgb-2': join(mixRgb(rgb, WHITE, 0.34)),
    '--fx-rgb-deep': join(mixRgb(rgb, DEEP, 0.32)),
    '--fx-solid': `rgb(${join(rgb)})`,
    '--fx-solid-bright': '#ffffff',
    '--fx-solid-soft': `rgba(${join(mixRgb(rgb, WHITE, 0.16))},0.30)`,
  };
}

/** A colour text as red, green and blue, through the computed colour of a hidden probe. */
function probeRgb(win, text) {
  const value = String(text ?? '').trim();
  if (!value) return null;
  const doc = win.document;
  const probe = doc.createElement('span');
  probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none';
  probe.style.color = value;
  if (!probe.style.color) return null;
  doc.body.append(probe);
  try {
    return parseRgbText(win.getComputedStyle(probe).color);
  } finally {
    probe.remove();
  }
}

function currentFillText(win) {
  const box = win.document.getElementById('seqHighlight');
  const wrap = box?.querySelector('.noteFillWrap');
  const custom = wrap
    ? wrap.style.getPropertyValue('--noteColor') || win.getComputedStyle(wrap).getPropertyValue('--noteColor')
    : '';
  if (String(custom).trim()) return custom;
  const edge = box?.querySelector('.noteFillEdge');
  return edge ? win.getComputedStyle(edge).backgroundColor : '';
}

function colourAtAnchor(win, rect) {
  if (!rect || typeof win.document.elementFromPoint !== 'function') return '';
  const el = win.document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
  return el ? win.getComputedStyle(el).backgroundColor : '';
}

/** The pop-up's base colour: the note's tile colour, the current fill, the note label's text, the anchor's background. */
function baseColour(win, note, rect) {
  const label = win.document.getElementById('seqNoteLabel');
  const steps = [
    () => (note ? rgbOfRecord(noteTileBaseColor(win, note)) : null),
    () => probeRgb(win, currentFillText(win)),
    () => (label ? probeRgb(win, win.getComputedStyle(label).color) : null),
    () => probeRgb(win, colourAtAnchor(win, rect)),
  ];
  for (const f of steps) {
    const rgb = attempt('pop-up colour', f, null);
    if (rgb) return rgb;
  }
  return null;
}

export function applyPayloadColor(win, pop, payload, rect) {
  const rgb = baseColour(win, payload.note, rect);
  if (!rgb) return;
  for (const [name, value] of Object.entries(payloadColorProps(rgb))) pop.style.setProperty(name, value);
}
