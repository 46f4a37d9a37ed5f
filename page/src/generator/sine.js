// Sine and cosine of our own, the same bits in every JavaScript engine: the argument is reduced modulo pi/2 exactly
// (big-integer arithmetic against 1152 bits of 2/pi), then evaluated by fixed polynomials in plain double arithmetic.
// The engines' own Math.sin may differ in the last bit, which would flip a gate lying at its threshold.

const FRAC_BITS = 1152n;
const GUARD = 64n;

function atanInverse(k, one) {
  // atan(1/k) in fixed point with scale `one`, by its alternating series.
  const k2 = k * k;
  let power = one / k;
  let sum = power;
  for (let n = 3n, sign = -1n; power !== 0n; n += 2n, sign = -sign) {
    power /= k2;
    sum += (sign * power) / n;
  }
  return sum;
}

function computeConstants() {
  const one = 1n << (FRAC_BITS + GUARD);
  const pi = (16n * atanInverse(5n, one) - 4n * atanInverse(239n, one)) >> GUARD;
  return {
    twoOverPi: (2n << (2n * FRAC_BITS)) / pi, // 2/pi scaled by 2^FRAC_BITS
    halfPi128: (pi >> (FRAC_BITS - 128n)) / 2n, // pi/2 scaled by 2^128
  };
}

const { twoOverPi: TWO_OVER_PI, halfPi128: HALF_PI_128 } = computeConstants();
const view = new DataView(new ArrayBuffer(8));
const TWO_256 = 2 ** 256;

const S1 = -1.66666666666666324348e-1;
const S2 = 8.33333333332248946124e-3;
const S3 = -1.98412698298579493134e-4;
const S4 = 2.75573137070700676789e-6;
const S5 = -2.50507602534068634195e-8;
const S6 = 1.58969099521155010221e-10;
const C1 = 4.16666666666666019037e-2;
const C2 = -1.38888888888741095749e-3;
const C3 = 2.48015872894767294178e-5;
const C4 = -2.75573143513906633035e-7;
const C5 = 2.0875723212981748279e-9;
const C6 = -1.13596475577881948265e-11;

/** sin(x + y) for |x + y| <= pi/4, y the tail of a double-double argument. */
function kernelSin(x, y) {
  const z = x * x;
  const v = z * x;
  const r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
  return x - (z * (0.5 * y - v * r) - y - v * S1);
}

/** cos(x + y) for |x + y| <= pi/4. */
function kernelCos(x, y) {
  const ax = Math.abs(x);
  if (ax < 2 ** -27) {
    return 1;
  }
  const z = x * x;
  const r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
  if (ax < 0.3) {
    return 1 - (0.5 * z - (z * r - x * y));
  }
  let qx = 0.28125;
  if (ax <= 0.78125) {
    // x/4 cut to its high 32 bits, so that 1 - qx is exact.
    view.setFloat64(0, ax / 4);
    view.setUint32(4, 0);
    qx = view.getFloat64(0);
  }
  const hz = 0.5 * z - qx;
  return 1 - qx - (hz - (z * r - x * y));
}

/** Splits |x| into quadrant q (0..3) and the remainder hi + lo in [-pi/4, pi/4], exactly. */
function reduce(ax) {
  view.setFloat64(0, ax);
  const high = view.getUint32(0);
  const low = view.getUint32(4);
  const biased = (high >>> 20) & 0x7ff;
  let mantissa = (BigInt(high & 0xfffff) << 32n) | BigInt(low);
  let exponent;
  if (biased === 0) {
    exponent = -1074;
  } else {
    mantissa |= 1n << 52n;
    exponent = biased - 1075;
  }
  const shift = FRAC_BITS - BigInt(exponent);
  const product = mantissa * TWO_OVER_PI;
  let n = product >> shift;
  let frac = product - (n << shift);
  if (frac >= 1n << (shift - 1n)) {
    n += 1n;
    frac -= 1n << shift;
  }
  const scaled = (frac >> (shift - 128n)) * HALF_PI_128; // remainder scaled by 2^256
  const hi = Number(scaled) / TWO_256;
  const lo = Number(scaled - BigInt(hi * TWO_256)) / TWO_256;
  return { q: Number(n & 3n), hi, lo };
}

function sinCos(x, wantCos) {
  if (!Number.isFinite(x)) {
    return NaN;
  }
  const ax = Math.abs(x);
  if (ax <= Math.PI / 4) {
    return wantCos ? kernelCos(x, 0) : kernelSin(x, 0);
  }
  const sign = x < 0 && !wantCos ? -1 : 1;
  const { q, hi, lo } = reduce(ax);
  const quadrant = (q + (wantCos ? 1 : 0)) & 3;
  const value = quadrant & 1 ? kernelCos(hi, lo) : kernelSin(hi, lo);
  return sign * (quadrant & 2 ? -value : value);
}

/** Sine with the same result in every engine. */
export function detSin(x) {
  return sinCos(+x, false);
}

/** Cosine with the same result in every engine. */
export function detCos(x) {
  return sinCos(+x, true);
}
