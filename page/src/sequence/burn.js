// The "burn" progress effect: in Play mode each pressed key of a tile carries a fire orb with a crown of flickering
// flames. The strip is drawn again on each frame while it burns, so that the flames move.
import { idxToRegion } from '../fingering/chart.js';
import { darkLookRgb } from '../core/dark_look.js';
import { getSeqChainMode } from '../core/zoom.js';
import { report } from '../core/report.js';

const EFFECT_KEY = 'qb_progress_effect_v1';
const ORB_STOPS = [
  [0, 'rgba(255,255,210,1)'],
  [0.35, 'rgba(255,220,120,0.98)'],
  [0.65, 'rgba(255,150,40,0.96)'],
  [1, 'rgba(255,70,0,0.92)'],
];
const FLAME_STOPS = [
  [0, 'rgba(255,245,180,0.95)'],
  [0.4, 'rgba(255,180,70,0.85)'],
  [0.8, 'rgba(255,90,0,0.45)'],
  [1, 'rgba(255,60,0,0.0)'],
];
const darkStops = new Map();
const FLAMES = 20;
const FLAME_SPREAD = 0.26;

/** The stored effect reads "burn" (in any case of letters; a missing setting is "laser"). */
function burnChosen(win) {
  try {
    return String(win.localStorage?.getItem(EFFECT_KEY) ?? 'laser').toLowerCase() === 'burn';
  } catch (error) {
    report('burn: read the effect', error);
    return false;
  }
}

/** Whether tiles drawn now carry the fire orbs: Play mode with the effect set to "burn". */
export function burnsNow(win) {
  return getSeqChainMode(win) === 'snap' && burnChosen(win);
}

/** A stop's colour; on a canvas that draws the dark look itself, as the theme's filter would show it. */
function stopColour(colour, dark) {
  if (!dark) return colour;
  let turned = darkStops.get(colour);
  if (!turned) {
    const [r, g, b, alpha] = colour.slice(5, -1).split(',').map(Number);
    darkStops.set(colour, (turned = `rgba(${darkLookRgb(r, g, b).join(',')},${alpha})`));
  }
  return turned;
}

function addStops(gradient, stops, dark) {
  for (const [at, colour] of stops) gradient.addColorStop(at, stopColour(colour, dark));
  return gradient;
}

const polar = (cx, cy, radius, angle) => [cx + radius * Math.cos(angle), cy + radius * Math.sin(angle)];

/** Flame `i` of the crown around (cx, cy) at `t` seconds: its base on the orb's rim, its tip reaching out. */
function drawFlame(ctx, cx, cy, r, i, t, dark) {
  const angle = (2 * Math.PI * i) / FLAMES + 0.22 * Math.sin(1.4 * t + i);
  const reach = r * (1.22 + 0.28 * Math.sin(2 * t + 1.2 * i));
  const base = 0.95 * r;
  const [ax, ay] = polar(cx, cy, base, angle - FLAME_SPREAD);
  const [bx, by] = polar(cx, cy, base, angle + FLAME_SPREAD);
  const [mx, my] = polar(cx, cy, base, angle);
  const [tx, ty] = polar(cx, cy, reach, angle);
  const bend = (base + reach) / 2;
  const [c1x, c1y] = polar(cx, cy, bend, angle - FLAME_SPREAD / 2);
  const [c2x, c2y] = polar(cx, cy, bend, angle + FLAME_SPREAD / 2);
  ctx.beginPath();
  ctx.moveTo(ax, ay);
  ctx.quadraticCurveTo(c1x, c1y, tx, ty);
  ctx.quadraticCurveTo(c2x, c2y, bx, by);
  ctx.closePath();
  ctx.fillStyle = addStops(ctx.createLinearGradient(mx, my, tx, ty), FLAME_STOPS, dark);
  ctx.fill();
}

/** The fire orb of one key region, centred on its box, for a tile drawn at (x, y). */
function drawOrb(ctx, x, y, region, t, dark) {
  const [x0, y0, x1, y1] = region.bbox;
  const w = x1 - x0 + 1;
  const h = y1 - y0 + 1;
  const cx = x + x0 + w / 2;
  const cy = y + y0 + h / 2;
  const r = Math.max(w, h) * 0.68;
  ctx.beginPath();
  ctx.arc(cx, cy, r, 0, 2 * Math.PI);
  ctx.fillStyle = addStops(ctx.createRadialGradient(cx, cy, r * 0.05, cx, cy, r), ORB_STOPS, dark);
  ctx.fill();
  for (let i = 0; i < FLAMES; i += 1) drawFlame(ctx, cx, cy, r, i, t, dark);
}

/** The orbs of the pressed keys (`regionIdxs`) of a tile drawn at (x, y); `dark`: the canvas draws the dark look
 * itself. */
export function drawBurn(win, ctx, x, y, regionIdxs, dark = false) {
  const t = (win.performance?.now?.() ?? Date.now()) / 1000;
  ctx.save();
  try {
    for (const idx of regionIdxs) {
      const region = idxToRegion.get(idx);
      if (Array.isArray(region?.bbox)) drawOrb(ctx, x, y, region, t, dark);
    }
  } finally {
    ctx.restore();
  }
}
