// A small anti-aliased rasteriser: shapes are signed distance functions (negative inside, in pixels) painted over
// an opaque picture; pixel (x, y) is sampled at its centre (x, y).
export class Picture {
  constructor(width, height, background = [255, 255, 255]) {
    this.width = width;
    this.height = height;
    this.rgb = new Float64Array(width * height * 3);
    for (let i = 0; i < width * height; i++) this.rgb.set(background, i * 3);
  }

  /** Blends `colour` with the coverage (0 to 1) that `cover(x, y)` gives, over the pixels of `box`. */
  paint(box, cover, colour) {
    const [bx0, by0, bx1, by1] = clampBox(box, this.width, this.height);
    for (let y = by0; y <= by1; y++) {
      for (let x = bx0; x <= bx1; x++) {
        const a = cover(x, y);
        if (a <= 0) continue;
        const i = (y * this.width + x) * 3;
        for (let c = 0; c < 3; c++) this.rgb[i + c] += (colour[c] - this.rgb[i + c]) * Math.min(1, a);
      }
    }
  }

  fill(box, sdf, colour) {
    this.paint(box, (x, y) => 0.5 - sdf(x, y), colour);
  }

  stroke(box, sdf, colour, width) {
    this.paint(box, (x, y) => width / 2 + 0.5 - Math.abs(sdf(x, y)), colour);
  }

  toRgba() {
    const out = new Uint8Array(this.width * this.height * 4);
    for (let i = 0; i < this.width * this.height; i++) {
      for (let c = 0; c < 3; c++) out[i * 4 + c] = Math.round(Math.max(0, Math.min(255, this.rgb[i * 3 + c])));
      out[i * 4 + 3] = 255;
    }
    return out;
  }
}

function clampBox([x0, y0, x1, y1], w, h) {
  return [
    Math.max(0, Math.floor(x0)),
    Math.max(0, Math.floor(y0)),
    Math.min(w - 1, Math.ceil(x1)),
    Math.min(h - 1, Math.ceil(y1)),
  ];
}

/** Bounding box of a point list, grown by `margin`. */
export function boxOf(points, margin = 3) {
  const xs = points.map((p) => p[0]);
  const ys = points.map((p) => p[1]);
  return [Math.min(...xs) - margin, Math.min(...ys) - margin, Math.max(...xs) + margin, Math.max(...ys) + margin];
}

export function segmentDistance(px, py, [ax, ay], [bx, by]) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy || 1)));
  return Math.hypot(px - ax - t * dx, py - ay - t * dy);
}

const CELL = 8;
const FAR = 4;

/**
 * Signed distance to a closed polygon (even-odd inside test), exact within FAR pixels of the edge and clamped to
 * +-FAR beyond, which is all that painting needs. Edges are bucketed in a grid of CELL-sized cells.
 */
export function polygonSdf(points) {
  const edges = points.map((p, i) => [points[(i + points.length - 1) % points.length], p]);
  const buckets = new Map();
  for (const edge of edges) {
    const [x0, y0, x1, y1] = boxOf(edge, FAR);
    for (let cy = Math.floor(y0 / CELL); cy <= Math.floor(y1 / CELL); cy++) {
      for (let cx = Math.floor(x0 / CELL); cx <= Math.floor(x1 / CELL); cx++) {
        const key = `${cx},${cy}`;
        if (!buckets.has(key)) buckets.set(key, []);
        buckets.get(key).push(edge);
      }
    }
  }
  const rows = new Map();
  const crossings = (y) => {
    if (!rows.has(y)) {
      const xs = [];
      for (const [[xj, yj], [xi, yi]] of edges) if (yi > y !== yj > y) xs.push(((xj - xi) * (y - yi)) / (yj - yi) + xi);
      rows.set(y, xs);
    }
    return rows.get(y);
  };
  return (x, y) => {
    let d = FAR;
    for (const [a, b] of buckets.get(`${Math.floor(x / CELL)},${Math.floor(y / CELL)}`) ?? []) {
      d = Math.min(d, segmentDistance(x, y, a, b));
    }
    const inside = crossings(y).filter((cx) => x < cx).length % 2 === 1;
    return inside ? -d : d;
  };
}

export function circleSdf(cx, cy, r) {
  return (x, y) => Math.hypot(x - cx, y - cy) - r;
}

export function ellipseSdf(cx, cy, rx, ry) {
  return (x, y) => (Math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * Math.min(rx, ry);
}

/** A tube of varying half width along sampled centre points, as a polygon. */
export function tubePolygon(centre, halfWidth) {
  const left = [];
  const right = [];
  centre.forEach(([x, y], i) => {
    const [px, py] = centre[Math.max(0, i - 1)];
    const [nx, ny] = centre[Math.min(centre.length - 1, i + 1)];
    const len = Math.hypot(nx - px, ny - py) || 1;
    const ox = -(ny - py) / len;
    const oy = (nx - px) / len;
    left.push([x + ox * halfWidth[i], y + oy * halfWidth[i]]);
    right.push([x - ox * halfWidth[i], y - oy * halfWidth[i]]);
  });
  return [...left, ...right.reverse()];
}

/**
 * Signed distance to the edge of a pixel mask (1 = inside) placed with its top left pixel at (x0, y0): the 0.5
 * level of the mask softened by a 3 x 3 binomial filter, which runs along the pixel borders of the mask.
 */
export function maskSdf(mask, w, h, x0, y0) {
  const soft = new Float64Array((w + 4) * (h + 4));
  const at = (x, y) => (x >= 0 && y >= 0 && x < w && y < h ? mask[y * w + x] : 0);
  const k = [1, 2, 1];
  for (let y = -2; y < h + 2; y++) {
    for (let x = -2; x < w + 2; x++) {
      let s = 0;
      for (let j = -1; j <= 1; j++) for (let i = -1; i <= 1; i++) s += k[i + 1] * k[j + 1] * at(x + i, y + j);
      soft[(y + 2) * (w + 4) + (x + 2)] = s / 16;
    }
  }
  const field = (x, y) => {
    const gx = Math.max(-2, Math.min(w + 1, x)) + 2;
    const gy = Math.max(-2, Math.min(h + 1, y)) + 2;
    return soft[gy * (w + 4) + gx];
  };
  return (px, py) => {
    const x = px - x0;
    const y = py - y0;
    const m = field(x, y);
    const gx = (field(x + 1, y) - field(x - 1, y)) / 2;
    const gy = (field(x, y + 1) - field(x, y - 1)) / 2;
    return (0.5 - m) / Math.max(0.15, Math.hypot(gx, gy));
  };
}
