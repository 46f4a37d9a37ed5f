// The synthesised sounds of the packs: a reed-like tone, a plucked bass and a small drum kit. Each answers a Float32Array
// at the given rate, faded to silence at its end.
import { hz, noise } from './wav.mjs';

const TAU = 2 * Math.PI;

function envelope(out, rate, attack, release) {
  const a = Math.max(1, Math.round(attack * rate));
  const r = Math.max(1, Math.round(release * rate));
  for (let i = 0; i < out.length; i += 1) {
    const rise = Math.min(1, i / a);
    const fall = Math.min(1, (out.length - 1 - i) / r);
    out[i] *= rise * fall;
  }
  return out;
}

/** A sustained reed tone: odd and even harmonics with a bright peak near 2.5 kHz; `loud` brightens it. */
export function reed(note, loud, rate, seconds = 0.7) {
  const f = hz(note);
  const out = new Float32Array(Math.round(rate * seconds));
  const breath = noise(note * 7 + (loud ? 1 : 0));
  const parts = [];
  for (let n = 1; n * f < rate / 2.2 && n <= 16; n += 1) {
    const formant = 1 + (loud ? 1.4 : 0.6) * Math.exp(-(((n * f - 2500) / 900) ** 2));
    parts.push([n, (formant / n ** (loud ? 0.9 : 1.3)) * (n === 1 ? 1 : 0.8)]);
  }
  const norm = parts.reduce((s, [, a]) => s + a, 0);
  for (let i = 0; i < out.length; i += 1) {
    const t = i / rate;
    let s = 0;
    for (const [n, a] of parts) s += a * Math.sin(TAU * f * n * t);
    out[i] = (0.5 * s) / norm + 0.004 * breath();
  }
  return envelope(out, rate, 0.03, 0.08);
}

/** A plucked bass string: a few harmonics decaying, the upper ones faster. */
export function pluck(note, loud, rate, seconds = 0.9) {
  const f = hz(note);
  const out = new Float32Array(Math.round(rate * seconds));
  for (let i = 0; i < out.length; i += 1) {
    const t = i / rate;
    let s = 0;
    for (let n = 1; n <= 6; n += 1) {
      s += (Math.exp(-t * (1.5 + n * 1.2)) / n ** (loud ? 1 : 1.6)) * Math.sin(TAU * f * n * t);
    }
    out[i] = 0.55 * s;
  }
  return envelope(out, rate, 0.004, 0.05);
}

/** The drum sounds by name. */
export const DRUMS = {
  kick: (rate) => {
    const out = new Float32Array(Math.round(rate * 0.45));
    let phase = 0;
    for (let i = 0; i < out.length; i += 1) {
      const t = i / rate;
      phase += (TAU * (60 + 90 * Math.exp(-t * 30))) / rate;
      out[i] = 0.9 * Math.exp(-t * 6) * Math.sin(phase);
    }
    return envelope(out, rate, 0.001, 0.03);
  },
  snare: (rate) => {
    const out = new Float32Array(Math.round(rate * 0.3));
    const n = noise(38);
    for (let i = 0; i < out.length; i += 1) {
      const t = i / rate;
      out[i] = 0.5 * Math.exp(-t * 18) * n() + 0.4 * Math.exp(-t * 25) * Math.sin(TAU * 190 * t);
    }
    return envelope(out, rate, 0.001, 0.03);
  },
  hat: (rate) => {
    const out = new Float32Array(Math.round(rate * 0.12));
    const n = noise(42);
    let last = 0;
    for (let i = 0; i < out.length; i += 1) {
      const x = n();
      out[i] = 0.35 * Math.exp(-(i / rate) * 40) * (x - last);
      last = x;
    }
    return envelope(out, rate, 0.001, 0.02);
  },
};
