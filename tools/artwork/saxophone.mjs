// The saxophone outline of the fingering chart, in greys only: body, bow and bell, neck and mouthpiece, the rods
// that carry the keys, and every key drawn along the edge of its mask.
import { CHART_H, CHART_W } from './regions.mjs';
import { Picture, boxOf, circleSdf, ellipseSdf, maskSdf, polygonSdf, segmentDistance, tubePolygon } from './raster.mjs';

const INK = [46, 46, 46];
const BODY = [236, 236, 236];
const KEY = [252, 252, 252];
const PEARL = [214, 214, 214];
const ROD = [140, 140, 140];
const MOUTHPIECE = [70, 70, 70];

const BODY_TOP = 188;
const BODY_BOTTOM = 872;
const BOW = { cx: 203, cy: BODY_BOTTOM, r: 66 };
const BELL_RIM = { cx: 274, cy: 552, rx: 64, ry: 9 };

function lerp(a, b, t) {
  return a + (b - a) * t;
}

/** Centre line and half width of the body tube at height y. */
export function bodyAt(y) {
  const t = (y - BODY_TOP) / (BODY_BOTTOM - BODY_TOP);
  return { cx: lerp(152, 137, t), hw: lerp(29, 44, t) };
}

function hornCentreLine() {
  const pts = [];
  const widths = [];
  for (let y = BODY_TOP; y < BODY_BOTTOM; y += 6) {
    const { cx, hw } = bodyAt(y);
    pts.push([cx, y]);
    widths.push(hw);
  }
  const bellX = BOW.cx + BOW.r;
  for (let k = 0; k <= 36; k++) {
    const a = Math.PI - (Math.PI * k) / 36;
    pts.push([BOW.cx + BOW.r * Math.cos(a), BOW.cy + BOW.r * Math.sin(a)]);
    widths.push(lerp(44, 38, k / 36));
  }
  for (let y = BOW.cy - 6; y >= BELL_RIM.cy; y -= 6) {
    const up = (BOW.cy - y) / (BOW.cy - BELL_RIM.cy);
    const flare = Math.max(0, (y - 612) / (BELL_RIM.cy - 612));
    pts.push([lerp(bellX, BELL_RIM.cx, Math.min(1, up * 1.2)), y]);
    widths.push(lerp(38, 46, Math.min(1, up * 1.2)) + 18 * flare * flare);
  }
  return tubePolygon(pts, widths);
}

function neckAndMouthpiece() {
  const neck = [];
  const neckW = [];
  for (let k = 0; k <= 24; k++) {
    const t = k / 24;
    const x = (1 - t) ** 2 * 152 + 2 * (1 - t) * t * 151 + t * t * 112;
    const y = (1 - t) ** 2 * (BODY_TOP + 8) + 2 * (1 - t) * t * 112 + t * t * 74;
    neck.push([x, y]);
    neckW.push(lerp(16, 8.5, t));
  }
  const mouth = [];
  const mouthW = [];
  for (let k = 0; k <= 10; k++) {
    const t = k / 10;
    mouth.push([lerp(112, 86, t), lerp(74, 26, t)]);
    mouthW.push(lerp(9, 10.5, t) * (t > 0.85 ? Math.sqrt(1 - ((t - 0.85) / 0.16) ** 2) : 1) + 0.5);
  }
  return { neck: tubePolygon(neck, neckW), mouthpiece: tubePolygon(mouth, mouthW) };
}

function drawShape(pic, points, fill, width = 2.2) {
  const sdf = polygonSdf(points);
  const box = boxOf(points);
  pic.fill(box, sdf, fill);
  pic.stroke(box, sdf, INK, width);
}

function drawRod(pic, from, to) {
  const box = boxOf([from, to]);
  pic.paint(box, (x, y) => 1.8 - segmentDistance(x, y, from, to), ROD);
}

// Keys beside the body hang on a rod that reaches the body at the key's height; keys on the body need none.
function rodTarget([kx, ky]) {
  const { cx, hw } = bodyAt(ky);
  if (Math.abs(kx - cx) < hw) return null;
  return [kx < cx ? cx - hw + 4 : cx + hw - 4, ky];
}

function drawKey(pic, region, key) {
  const [x0, y0, x1, y1] = region.bbox;
  const sdf = maskSdf(key.mask, key.w, key.h, x0, y0);
  const box = [x0 - 3, y0 - 3, x1 + 3, y1 + 3];
  pic.fill(box, sdf, KEY);
  pic.stroke(box, sdf, INK, 1.6);
  if (region.shape.pearl) {
    const pearl = circleSdf((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0 + 1) * 0.3);
    pic.fill(box, pearl, PEARL);
    pic.stroke(box, pearl, [110, 110, 110], 1);
  }
}

/** Draws the outline picture; `keys` are the masks of `regions`, in the same order. */
export function drawSaxophone(regions, keys) {
  const pic = new Picture(CHART_W, CHART_H);
  const { neck, mouthpiece } = neckAndMouthpiece();
  drawShape(pic, neck, BODY);
  drawShape(pic, mouthpiece, MOUTHPIECE);
  const ligature = [
    [92, 44],
    [118, 58],
  ];
  pic.paint(boxOf(ligature), (x, y) => 2 - segmentDistance(x, y, ...ligature), [150, 150, 150]);
  drawShape(pic, hornCentreLine(), BODY, 2.4);
  const rim = ellipseSdf(BELL_RIM.cx, BELL_RIM.cy, BELL_RIM.rx, BELL_RIM.ry);
  const rimBox = [BELL_RIM.cx - BELL_RIM.rx - 3, BELL_RIM.cy - 12, BELL_RIM.cx + BELL_RIM.rx + 3, BELL_RIM.cy + 12];
  pic.fill(rimBox, rim, [205, 205, 205]);
  pic.stroke(rimBox, rim, INK, 2);
  for (const region of regions) {
    const target = rodTarget(region.centroid);
    if (target) drawRod(pic, region.centroid, target);
  }
  regions.forEach((region, i) => drawKey(pic, region, keys[i]));
  return { width: CHART_W, height: CHART_H, rgba: pic.toRgba() };
}
