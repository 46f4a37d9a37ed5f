// Draws one key as a pixel mask of its box that holds exactly the wanted number of pixels, touches all four sides
// of the box and has its centroid within rounding of the wanted one. The key is the set of pixels of lowest "shape
// value" (a superellipse or a curved band), leaned by a small linear tilt towards the wanted centroid; a few pixel
// swaps on the rim then settle the last fraction.
const TOLERANCE = 0.003;

function superellipse(w, h, p) {
  return (x, y) => {
    const u = Math.abs((x - (w - 1) / 2) / (w / 2));
    const v = Math.abs((y - (h - 1) / 2) / (h / 2));
    return (u ** p + v ** p) ** (1 / p);
  };
}

const CORNERS = { tl: [0, 0], tr: [1, 0], bl: [0, 1], br: [1, 1] };

// A band of a superellipse centred on the corner facing the bulge: it runs from one side of the box to the next.
function elbow(w, h, bulge, p, t) {
  const [bx, by] = CORNERS[bulge];
  const cx = bx ? 0 : w - 1;
  const cy = by ? 0 : h - 1;
  const ax = w - 0.5;
  const ay = h - 0.5;
  return (x, y) => {
    const rho = ((Math.abs(x - cx) / ax) ** p + (Math.abs(y - cy) / ay) ** p) ** (1 / p);
    return Math.abs(rho - (1 - t / 2)) / (t / 2);
  };
}

function countInside(w, h, g) {
  let n = 0;
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) if (g(x, y) <= 1) n++;
  return n;
}

// The member of a family (growing with its parameter) whose unit level holds about `area` pixels.
function sizedByArea(w, h, area, make, lo, hi) {
  for (let i = 0; i < 32; i++) {
    const mid = (lo + hi) / 2;
    if (countInside(w, h, make(mid)) < area) lo = mid;
    else hi = mid;
  }
  return make(hi);
}

function lowestCentroid(w, h, g, area) {
  const cells = [];
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) cells.push([g(x, y), x, y]);
  cells.sort((a, b) => a[0] - b[0]);
  let sx = 0;
  let sy = 0;
  for (const [, x, y] of cells.slice(0, area)) {
    sx += x;
    sy += y;
  }
  return [sx / area, sy / area];
}

/** The shape value function of a region (key pixels have the lowest values), sized to about `area` pixels. */
export function shapeFunction(region) {
  const [x0, y0, x1, y1] = region.bbox;
  const w = x1 - x0 + 1;
  const h = y1 - y0 + 1;
  if (region.shape.kind !== 'elbow') {
    return { w, h, g: sizedByArea(w, h, region.area, (p) => superellipse(w, h, p), 0.6, 16) };
  }
  // The elbow's squareness moves its centroid along the diagonal: take the one closest to the wanted centroid.
  const target = [region.centroid[0] - x0, region.centroid[1] - y0];
  let best = null;
  for (let p = 1.6; p <= 3.2; p += 0.05) {
    const g = sizedByArea(w, h, region.area, (t) => elbow(w, h, region.shape.bulge, p, t), 0.02, 1);
    const [cx, cy] = lowestCentroid(w, h, g, region.area);
    const miss = Math.hypot(cx - target[0], cy - target[1]);
    if (!best || miss < best.miss) best = { miss, g };
  }
  return { w, h, g: best.g };
}

// One pixel on each side of the box always belongs to the key, so that the box stays the key's tight box.
function pinnedPixels(w, h, value) {
  const pins = new Set();
  const best = (cells) => cells.reduce((a, b) => (value[b] < value[a] ? b : a));
  const row = (y) => Array.from({ length: w }, (_, x) => y * w + x);
  const col = (x) => Array.from({ length: h }, (_, y) => y * w + x);
  for (const i of [best(row(0)), best(row(h - 1)), best(col(0)), best(col(w - 1))]) pins.add(i);
  return pins;
}

function selectLowest(w, h, value, pins, area) {
  const order = [];
  for (let i = 0; i < w * h; i++) if (!pins.has(i)) order.push(i);
  order.sort((a, b) => value[a] - value[b] || a - b);
  const mask = new Uint8Array(w * h);
  for (const i of pins) mask[i] = 1;
  for (let k = 0; k < area - pins.size; k++) mask[order[k]] = 1;
  return mask;
}

function sums(mask, w) {
  let n = 0;
  let sx = 0;
  let sy = 0;
  mask.forEach((on, i) => {
    if (on) {
      n++;
      sx += i % w;
      sy += Math.floor(i / w);
    }
  });
  return { n, sx, sy };
}

function tilted(w, h, g, a, b) {
  const value = new Float64Array(w * h);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) value[y * w + x] = g(x, y) - a * (x / w - 0.5) - b * (y / h - 0.5);
  }
  return value;
}

function centroidOf(mask, w) {
  const { n, sx, sy } = sums(mask, w);
  return [sx / n, sy / n];
}

function leanTowards(w, h, g, area, target) {
  let a = 0;
  let b = 0;
  const pick = () => {
    const value = tilted(w, h, g, a, b);
    const pins = pinnedPixels(w, h, value);
    return { value, pins, mask: selectLowest(w, h, value, pins, area) };
  };
  let picked = pick();
  for (let i = 0; i < 60; i++) {
    const [cx, cy] = centroidOf(picked.mask, w);
    const ex = target[0] - cx;
    const ey = target[1] - cy;
    if (Math.abs(ex) < TOLERANCE && Math.abs(ey) < TOLERANCE) break;
    a += (ex / w) * 2;
    b += (ey / h) * 2;
    picked = pick();
  }
  return picked;
}

function rimSwaps(mask, value, w, pins, target) {
  const area = mask.reduce((s, v) => s + v, 0);
  for (let step = 0; step < 200; step++) {
    const { sx, sy } = sums(mask, w);
    const ex = target[0] * area - sx;
    const ey = target[1] * area - sy;
    if (Math.abs(ex) < TOLERANCE * area && Math.abs(ey) < TOLERANCE * area) return;
    const inside = [];
    const outside = [];
    mask.forEach((on, i) => (on ? (pins.has(i) ? null : inside.push(i)) : outside.push(i)));
    inside.sort((p, q) => value[q] - value[p]);
    outside.sort((p, q) => value[p] - value[q]);
    let best = null;
    for (const r of inside.slice(0, 80)) {
      for (const u of outside.slice(0, 80)) {
        const dx = (u % w) - (r % w);
        const dy = Math.floor(u / w) - Math.floor(r / w);
        const cost = Math.abs(ex - dx) + Math.abs(ey - dy) + 4 * (value[u] - value[r]);
        if (!best || cost < best.cost) best = { cost, r, u };
      }
    }
    mask[best.r] = 0;
    mask[best.u] = 1;
  }
  throw new Error('key mask did not settle on its centroid');
}

/** The mask of one key region: { w, h, mask (1 = key pixel), area, centroid (chart coordinates) }. */
export function drawKeyMask(region) {
  const [x0, y0] = region.bbox;
  const { w, h, g } = shapeFunction(region);
  const target = [region.centroid[0] - x0, region.centroid[1] - y0];
  const { mask, value, pins } = leanTowards(w, h, g, region.area, target);
  rimSwaps(mask, value, w, pins, target);
  const [cx, cy] = centroidOf(mask, w);
  return { w, h, mask, area: region.area, centroid: [x0 + cx, y0 + cy] };
}
