// The metronome's figures: beat interval, rate, accents, the pendulum's swing time and the click's sound. Pure.
import { clamp } from '../core/dom.js';

export const SWING_DEG = 18;

/** BPM of the field: 90 when it is not a number, clamped to 20..300. */
export function fieldBpm(value) {
  const n = Number(value);
  return clamp(value === '' || value === null || !Number.isFinite(n) ? 90 : n, 20, 300);
}

/** Milliseconds between beats at `bpm` and playback `rate`. */
export function beatIntervalMs(bpm, rate) {
  return 60000 / (bpm * rate);
}

/** The first of every four beats is accented when accents are on. */
export const isAccent = (accentOn, beat) => Boolean(accentOn) && beat % 4 === 0;

/** Duration of the pendulum's swing to its side: 82 % of the beat, 80..700 ms. */
export const swingMs = (intervalMs) => clamp(Math.floor(intervalMs * 0.82), 80, 700);

const SOUNDS = { click: ['square', 1400, 1000], wood: ['triangle', 1150, 850], beep: ['sine', 1200, 900] };

/** Wave, pitch and peak level of one click; volume 0..100 from the slider. */
export function clickSound(sound, accent, volume) {
  const [type, hiHz, loHz] = SOUNDS[sound] ?? SOUNDS.click;
  const v = clamp((Number(volume) || 0) / 100, 0, 1);
  return { type, hz: accent ? hiHz : loHz, peak: Math.max(0.0001, v * (accent ? 1 : 0.75)) };
}

/** The hint while running: "Running (speed x0.75)" when following the speed, else "Running". */
export const runningHint = (follow, rate) => (follow ? `Running (speed x${rate.toFixed(2)})` : 'Running');
export const swingCaption = (follow, rate) => (follow ? `Swing x${rate.toFixed(2)}` : 'Swing');

/** The toggle's text says the metronome runs: "stop" (also "arrêt", "arret", "pause"). */
export const isRunningText = (text) =>
  ['stop', 'arrêt', 'arret', 'pause'].includes(
    String(text ?? '')
      .trim()
      .toLowerCase(),
  );
