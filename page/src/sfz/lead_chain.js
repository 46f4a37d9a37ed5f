// The lead saxophone's chain for a sampled note: filters for a brassier body, a parallel grit path, a short attack
// transient and pitch scoop, the lead expression's controllers and bends, and the level of its send into the echo bus.
// A note takes a chain from its context's free chains (or builds one) and gives it back once its sample has ended:
// twelve nodes built for every note played stayed in the web view's memory long after the note, so a piece builds only
// as many chains as it sounds at once. A failure leaves the source wired straight (or through what was built) to the
// envelope.
import { clamp } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { makeFilter as filter, makeGain as gainNode, makeShaper } from '../sound/nodes.js';
import { leadAmounts, sendAmount, transient, bendCents, scoop } from './lead_math.js';

let gritCurve = null;

/** The grit path's distortion curve, made once: 256 points of tanh(2.1 x) x 0.88 over -1..1. */
export function sfzGritCurve() {
  if (!gritCurve) {
    gritCurve = new Float32Array(256);
    for (let i = 0; i < 256; i += 1) gritCurve[i] = Math.tanh(2.1 * ((i / 255) * 2 - 1)) * 0.88;
  }
  return gritCurve;
}

// One change of the chain that fails (a parameter, a connection) is skipped on its own, said once in the log.
const safe = (fn) => attempt('sampled lead chain', fn);
const setAt = (param, v, t) => safe(() => param.setValueAtTime(v, t));
const rampTo = (param, v, t) => safe(() => param.linearRampToValueAtTime(v, t));

// The chain's nodes as built: filters [type, frequency, Q] (their gain starts at 0 dB) and gains.
const FILTERS = {
  hp: ['highpass', 180, 0.65],
  presence: ['peaking', 2450, 2.2],
  body: ['peaking', 980, 1.1],
  bite: ['peaking', 3350, 3.4],
  air: ['highshelf', 5600, undefined],
  lp: ['lowpass', 6200, 0.3],
  band: ['bandpass', 2600, 2.8],
};
const GAINS = { input: 1, gritIn: 1, drive: 1.45, gritMix: 0 };
// Free chains kept per context: more than a lead line sounds at once (a note, the previous one's release and the
// notes handed over ahead), fewer than a phrase.
const KEEP_FREE = 6;
const freeByContext = new WeakMap();

function build(ctx) {
  const n = { input: gainNode(ctx, GAINS.input) };
  for (const [key, [type, freq, q]] of Object.entries(FILTERS)) n[key] = filter(ctx, type, freq, q);
  n.gritIn = gainNode(ctx, GAINS.gritIn);
  n.drive = gainNode(ctx, GAINS.drive);
  n.shaper = makeShaper(ctx, sfzGritCurve(), '2x');
  n.gritMix = gainNode(ctx, GAINS.gritMix);
  n.input.connect(n.hp);
  n.hp.connect(n.presence).connect(n.body).connect(n.bite).connect(n.air).connect(n.lp);
  n.hp.connect(n.band).connect(n.gritIn).connect(n.drive).connect(n.shaper).connect(n.gritMix);
  return n;
}

/** A free chain back to its values as built: the previous note's automation is dropped. */
function rewind(n) {
  const reset = (param, value) => {
    param.cancelScheduledValues(0);
    param.value = value;
  };
  for (const [key, [, freq, q]] of Object.entries(FILTERS)) {
    reset(n[key].frequency, freq);
    reset(n[key].gain, 0);
    if (q !== undefined) reset(n[key].Q, q);
  }
  for (const [key, value] of Object.entries(GAINS)) reset(n[key].gain, value);
}

function takeChain(ctx) {
  const free = freeByContext.get(ctx);
  while (free?.length) {
    const n = free.pop();
    const rewound = attempt('sampled lead chain reuse', () => {
      rewind(n);
      return true;
    });
    if (rewound) return n;
  }
  return build(ctx);
}

/** Takes the chain off its note (its source has ended) and keeps it for the next one, or lets it go. */
function giveBack(ctx, n) {
  let free = freeByContext.get(ctx);
  if (!free) {
    free = [];
    freeByContext.set(ctx, free);
  }
  const keep = free.length < KEEP_FREE;
  for (const node of keep ? [n.lp, n.gritMix] : Object.values(n)) node.disconnect();
  if (keep) free.push(n);
}

/** What controllers 1, 2 and 74 move, as linear ramps ending at `tt`. */
function controllerMoves(n, a) {
  return {
    1: (x, tt) => {
      rampTo(n.presence.gain, 2.6 + 6.8 * x, tt);
      rampTo(n.bite.gain, clamp(2.4 + 2.4 * a.long + 0.8 * a.hot + 3.4 * x, 1.4, 8.2), tt);
      rampTo(n.gritMix.gain, clamp(a.gritBase + 0.2 * x + 0.06 * a.long + 0.03 * a.hot, 0.03, 0.34), tt);
    },
    74: (x, tt) => {
      rampTo(n.lp.frequency, 5000 + 5200 * x, tt);
      rampTo(n.presence.frequency, 2050 + 1850 * x, tt);
      rampTo(n.bite.frequency, 2940 + 1080 * x, tt);
      rampTo(n.bite.gain, clamp(2.0 + 3.7 * x + 1.4 * a.hot + 0.8 * a.long, 1.3, 8.4), tt);
      rampTo(n.air.gain, clamp(1.3 + 4.1 * x + 1.1 * a.long + 0.4 * a.hot, 0.8, 6.2), tt);
    },
    2: (x, tt) => {
      rampTo(n.drive.gain, clamp(1.45 + 1.95 * x + 0.45 * a.hot, 1.4, 3.8), tt);
      rampTo(n.gritIn.gain, clamp(0.99 + 0.22 * x + 0.03 * a.hot, 0.96, 1.24), tt);
      rampTo(n.body.gain, clamp(0.9 + 1.9 * x + 0.3 * a.long, 0.5, 3.4), tt);
    },
  };
}

function applyExpression(n, note, a) {
  const { src, env, t0, vel, leadOpts: o } = note;
  if (src.detune) {
    const base = bendCents(o.pbOn ?? 8192);
    const s = scoop(vel, a.dur, Array.isArray(o.pbSchedule) && o.pbSchedule.length > 0);
    setAt(src.detune, base - s.cents, t0);
    rampTo(src.detune, base, t0 + s.time);
    for (const e of Array.isArray(o.pbSchedule) ? o.pbSchedule : []) {
      if (Number.isFinite(e?.t)) rampTo(src.detune, bendCents(e.val), Math.max(t0, e.t));
    }
  }
  const moves = controllerMoves(n, a);
  const apply = (cc, v, t) => moves[cc]?.(clamp(Number(v) || 0, 0, 127) / 127, Math.max(t0, t));
  for (const cc of [1, 2, 74]) apply(cc, a.bases[cc], t0);
  const tr = transient({ ...a, vel, g0: note.g0, t0, attack: note.attack, endT: note.endT });
  for (const [param, [start, settle]] of [
    [n.presence.gain, tr.presence],
    [n.bite.gain, tr.bite],
    [n.air.gain, tr.air],
    [n.gritMix.gain, tr.grit],
  ]) {
    safe(() => param.cancelScheduledValues(t0));
    setAt(param, start, t0);
    rampTo(param, settle, tr.tA);
  }
  safe(() => env.gain.cancelScheduledValues(t0));
  setAt(env.gain, 0, t0);
  rampTo(env.gain, tr.peak, t0 + note.attack);
  rampTo(env.gain, tr.settle, tr.tA);
  for (const e of Array.isArray(o.ccSchedule) ? o.ccSchedule : []) {
    if (e && e.cc !== undefined && e.val !== undefined && Number.isFinite(e.t)) apply(e.cc, e.val, e.t);
  }
}

/**
 * Wires `src` through a chain into `env` and shapes the note's rise and its echo `send` (null for none). note: { src,
 * env, send, t0, t1Eff, endT, attack, release, g0, vel, leadOpts }. The hold and the final fall stay with the caller.
 * Answers { letGo, hush }: letGo() takes the chain off the note, for the caller to call once the sample has ended (or
 * did not start); hush(t) feeds the chain silence from `t` on, for a note cut short (its envelope shut by then).
 */
export function connectLeadChain(ctx, note) {
  const { src, env, t0, g0 } = note;
  const a = leadAmounts(note);
  let n = null;
  let wired = false;
  try {
    n = takeChain(ctx);
    src.connect(n.input);
    n.lp.connect(env);
    n.gritMix.connect(env);
    wired = true;
  } catch {
    /* without the chain the sample goes straight to the envelope */
    if (!n) safe(() => src.connect(env));
  }
  if (n) {
    for (const [param, v] of [
      [n.presence.gain, a.gains.presence],
      [n.body.gain, a.gains.body],
      [n.bite.gain, a.gains.bite],
      [n.air.gain, a.gains.air],
      [n.gritMix.gain, a.gritBase],
    ]) {
      setAt(param, v, t0);
    }
  }
  rampTo(env.gain, a.boost > 0 ? clamp(g0 * (1 + a.boost), 0.0001, 1.25) : g0, t0 + note.attack);
  if (n && note.leadOpts && typeof note.leadOpts === 'object') {
    try {
      applyExpression(n, note, a);
    } catch {
      /* the expression is a colour: the note plays without the part that failed */
    }
  }
  if (note.send) setAt(note.send.gain, sendAmount(note), t0);
  // The filters stop being rendered once the chain leaves the graph and keep what they hold: fed silence from the end
  // of the fall (the envelope is shut by then) to the end of the sample, they ring out first, and the next note does
  // not start with this one's tail.
  const hush = (t) => {
    if (!n) return;
    safe(() => n.input.gain.cancelScheduledValues(t));
    setAt(n.input.gain, 0, t);
  };
  hush(note.endT + note.release);
  const letGo = () => {
    // A chain that failed half-wired is not kept: a later note would find it in an unknown state.
    if (n && wired) giveBack(ctx, n);
    else if (n) for (const node of Object.values(n)) node.disconnect();
  };
  return { letGo, hush };
}
