// The Generate button's colour cycle: three colour themes blended in turn, 2.6 s per change, on every animation
// frame while the button is on screen; off when the system asks for reduced motion, paused while the page is hidden
// and while the button is not shown (the dialog closed), so a closed dialog asks for no frames.
import { byId } from '../../core/dom.js';
import { attempt } from '../../core/report.js';

const STEP_S = 2.6;
const CYCLE_S = 7.8;
const THEMES = [
  { a: [168, 85, 247], b: [99, 102, 241], c: [56, 189, 248], glow1: [168, 85, 247], glow2: [56, 189, 248] },
  { a: [34, 197, 94], b: [20, 184, 166], c: [45, 212, 191], glow1: [34, 197, 94], glow2: [45, 212, 191] },
  { a: [236, 72, 153], b: [217, 70, 239], c: [139, 92, 246], glow1: [236, 72, 153], glow2: [139, 92, 246] },
];

/** The colours at `t` seconds into the cycle: each of a, b, c, glow1, glow2 as [r, g, b]. */
export function cycleColours(t) {
  const pos = Math.max(0, t) % CYCLE_S;
  const i = Math.min(2, Math.floor(pos / STEP_S));
  const j = (i + 1) % 3;
  const e = 0.5 - 0.5 * Math.cos(Math.PI * ((pos % STEP_S) / STEP_S));
  const mix = (x, y) => x.map((v, k) => Math.round(v + (y[k] - v) * e));
  return Object.fromEntries(Object.keys(THEMES[0]).map((name) => [name, mix(THEMES[i][name], THEMES[j][name])]));
}

const rgba = (c, alpha) => `rgba(${c[0]}, ${c[1]}, ${c[2]}, ${alpha})`;

export function paintButton(btn, { a, b, c, glow1, glow2 }) {
  const border = a.map((v) => Math.round(v + (255 - v) * 0.4));
  const set = (prop, value) => btn.style.setProperty(prop, value, 'important');
  set('background', `linear-gradient(135deg, ${rgba(a, 0.98)} 0%, ${rgba(b, 0.93)} 50%, ${rgba(c, 0.86)} 100%)`);
  set('border-color', rgba(border, 0.7));
  set(
    'box-shadow',
    `0 14px 34px ${rgba(glow1, 0.28)}, 0 10px 22px ${rgba(glow2, 0.18)}, inset 0 0 0 1px rgba(255, 255, 255, 0.12)`,
  );
  set('filter', 'brightness(1.02)');
}

export function startColourCycle(win) {
  const reduced = attempt(
    'colour cycle: motion setting',
    () => win.matchMedia?.('(prefers-reduced-motion: reduce)')?.matches,
    false,
  );
  if (reduced) return;
  const btn = byId(win, 'aiMidiGenerate');
  if (!btn) return;
  let start = null;
  let frame = null;
  // Without an intersection observer the button counts as shown.
  let shown = typeof win.IntersectionObserver !== 'function';
  const tick = (now) => {
    frame = null;
    if (win.document.visibilityState === 'hidden' || !shown) return;
    if (start === null) start = now;
    attempt('colour cycle', () => paintButton(btn, cycleColours((now - start) / 1000)));
    frame = win.requestAnimationFrame(tick);
  };
  const run = () => {
    if (frame === null && shown && win.document.visibilityState !== 'hidden') frame = win.requestAnimationFrame(tick);
  };
  const halt = () => {
    if (frame !== null) win.cancelAnimationFrame(frame);
    frame = null;
  };
  win.document.addEventListener('visibilitychange', () => {
    if (win.document.visibilityState === 'hidden') return halt();
    start = null;
    return run();
  });
  if (!shown) {
    new win.IntersectionObserver((entries) => {
      shown = entries[entries.length - 1].isIntersecting;
      if (shown) run();
      else halt();
    }).observe(btn);
  }
  run();
}
