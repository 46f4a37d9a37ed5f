// Settings of the saxophone output chain for one note: the output body profile and the growl stages.
import { clamp, clamp01 } from './note_names.js';
import { noteKey, numOr, profileCache } from './sax_body.js';

/** field: [alto base, tenor base, added(kind, m), min, max] with m = {note, dyn, lo, hi}. */
const BODY_ROWS = {
  lowShelfFreq: [228, 198, () => 0, 155, 340],
  lowShelfGain: [2.9, 3.6, (t, m) => m.lo * (t ? 1.3 : 0.9) + m.dyn * 0.7 - m.hi * 0.3, 1.4, 5.6],
  bodyFreq: [520, 410, (t, m) => (m.note - 64) * (t ? 2.6 : 3.1), 300, 900],
  bodyGain: [3.4, 4.2, (t, m) => m.lo * (t ? 1.2 : 0.9) + m.dyn * 0.9 - m.hi * 0.28, 1.8, 6.2],
  nasalFreq: [1740, 1450, (t, m) => (m.note - 64) * (t ? 5.2 : 6.3), 1000, 2400],
  nasalGain: [2.3, 1.9, (t, m) => m.hi * (t ? 0.55 : 0.72) + m.dyn * 0.24 - m.lo * 0.1, 0.6, 3.8],
  ringFreq: [1210, 910, (t, m) => (m.note - 64) * (t ? 4.6 : 5.4), 700, 1800],
  ringGain: [1.2, 1.0, (t, m) => m.dyn * 0.22 + m.hi * (t ? 0.12 : 0.18) - m.lo * 0.08, 0.3, 2.2],
  wetBase: [0.08, 0.09, (t, m) => m.lo * 0.018 + m.dyn * 0.012, 0.04, 0.16],
  wetPeak: [0.13, 0.15, (t, m) => m.lo * 0.022 + m.dyn * 0.016, 0.07, 0.22],
  fbBase: [0.034, 0.04, (t, m) => m.lo * 0.01 + m.dyn * 0.008, 0.02, 0.08],
  fbPeak: [0.052, 0.06, (t, m) => m.lo * 0.012 + m.dyn * 0.01, 0.03, 0.11],
  delaySec: [0.0059, 0.0068, (t, m) => m.lo * (t ? 0.0007 : 0.0005) - m.hi * 0.00025, 0.0048, 0.0085],
  lpFreq: [2640, 2260, (t, m) => m.dyn * 220 - m.lo * 120, 1750, 3300],
  hpFreq: [128, 115, () => 0, -Infinity, Infinity],
  dryGain: [1.02, 1.0, () => 0, -Infinity, Infinity],
};

// The rows listed once: a note's profile is made for every lead note, and reading the table's entries made a pair
// per row each time.
const BODY_ROW_LIST = Object.entries(BODY_ROWS).map(([field, row]) => [field, ...row]);

const outputProfiles = profileCache();

/** The output body profile of one note (frozen: it is shared by every note of the same kind, pitch and velocity). */
export function __sfMakeSaxOutputBodyProfile(kind, midiNote, vel) {
  const note = clamp(numOr(midiNote, 64), 36, 96);
  const v = clamp(numOr(vel, 92), 1, 127);
  const tenor = kind === 'tenor';
  const at = noteKey(note, v);
  return outputProfiles.get(at === null ? null : at * 2 + (tenor ? 1 : 0), () => makeOutputProfile(tenor, note, v));
}

function makeOutputProfile(tenor, note, v) {
  const m = { note, dyn: clamp01((v - 42) / 68), lo: clamp01((62 - note) / 20), hi: clamp01((note - 74) / 18) };
  const out = {};
  for (const [field, alto, ten, added, lo, hi] of BODY_ROW_LIST) {
    out[field] = clamp((tenor ? ten : alto) + added(tenor, m), lo, hi);
  }
  return out;
}

export const GROWL_STAGES = { grow_start: 0.12, grow_q1: 0.34, grow_mid: 0.58, grow_q3: 0.82, grow_end: 1.0 };

/** Filter and level targets of one growl stage; `release` true for the release stage. */
export function growlStageValues(kind, midiNote, vel, amount, phase) {
  const tenor = kind === 'tenor';
  const pk = (alto, ten) => (tenor ? ten : alto);
  const note = clamp(numOr(midiNote, 64), 36, 96);
  const v = clamp(numOr(vel, 92), 1, 127);
  const dyn = clamp01((v - 46) / 64);
  const lo = clamp01((62 - note) / 20);
  const hi = clamp01((note - 74) / 18);
  const amt = clamp(numOr(amount, 0), 0, 1.55);
  const release = phase === 'release';
  const s = release ? 0.6 : (GROWL_STAGES[phase] ?? 0.12);
  const bite = clamp01(s ** 1.12);
  const rasp = clamp01(s ** 1.35);
  const air = clamp01(1 - 0.72 * s);
  const snarl = clamp01((Math.max(0, s - 0.42) / 0.58) ** 0.92);
  const tn = tenor ? 1 : 0;
  const vals = {
    bandHz: clamp(
      pk(1020, 860) + (note - 60) * pk(7.2, 6.4) + lo * 60 - hi * 22 - bite * pk(96, 110) - snarl * pk(62, 76),
      540,
      1720,
    ),
    bandQ: clamp(pk(1.28, 1.16) + amt * 0.42 + dyn * 0.08 + bite * 0.22 + snarl * 0.3, 0.82, 3.5),
    toneHz: clamp(pk(2520, 2280) + dyn * 300 + amt * 180 - lo * 120 + air * 260 - bite * 120 + snarl * 180, 1550, 3900),
    drive: clamp(1.82 + amt * 2.45 + dyn * 0.72 + bite * 1.35 + snarl * 1.55 + rasp * 0.55 + tn * 0.3, 1.2, 9.6),
    mix: clamp(0.018 + amt * 0.064 + dyn * 0.016 + lo * 0.012 + bite * 0.05 + snarl * 0.038 + tn * 0.012, 0.0001, 0.31),
    noiseHpHz: clamp(pk(590, 500) + dyn * 120 + air * 90 - snarl * 60, 420, 980),
    noiseBandHz: clamp(
      pk(1630, 1360) + (note - 60) * pk(4.8, 4.2) - lo * 96 + hi * 76 + air * 90 - snarl * 110,
      900,
      2500,
    ),
    noiseBandQ: clamp(1.42 + amt * 0.48 + hi * 0.2 + bite * 0.22 + snarl * 0.28, 1.0, 4.0),
    noiseToneHz: clamp(pk(3020, 2560) + dyn * 300 + amt * 200 + air * 220 - rasp * 120, 1900, 4300),
    noiseMix: clamp(
      0.015 + amt * 0.034 + dyn * 0.013 + air * 0.022 + bite * 0.012 + snarl * 0.02 + tn * 0.01,
      0.0001,
      0.17,
    ),
    flutterHz: clamp(pk(18.0, 16.6) + amt * 4.4 + dyn * 2.0 + bite * 1.6 + snarl * 1.0, 12.5, 31.5),
    flutterDepth: clamp(0.005 + amt * 0.012 + dyn * 0.004 + air * 0.006 + bite * 0.007 + snarl * 0.008, 0, 0.06),
    ringDb: clamp(1.0 + clamp(0.52 + amt + bite * 0.6 + snarl * 1.2 + dyn * 0.24, 0, 4.4), 0.3, 6.4),
    nasalDb: clamp(1.1 + clamp(0.32 + amt * 0.76 + hi * 0.24 + bite * 0.48 + snarl * 0.84, 0, 3.8), 0.4, 5.5),
    bodyDb: clamp(2.1 + clamp(0.46 + amt * 0.72 + lo * 0.28 + air * 0.26 + tn * 0.18, 0, 2.9), 1.3, 7.8),
  };
  if (!release) return { release, ...vals };
  return {
    ...vals,
    release,
    bandQ: 0.95,
    drive: 1.01,
    mix: 0.0001,
    noiseMix: 0.0001,
    flutterHz: 18.0,
    flutterDepth: 0,
    ringDb: undefined,
    nasalDb: undefined,
    bodyDb: undefined,
  };
}

function leadControllerStats(opts) {
  const ccOn = Array.isArray(opts?.ccOn) ? opts.ccOn : [];
  const sched = Array.isArray(opts?.ccSchedule) ? opts.ccSchedule : [];
  const val = (x) => clamp(Math.trunc(Number(x)) || 0, 0, 127);
  const on1 = ccOn.filter((p) => Array.isArray(p) && p.length >= 2 && Number(p[0]) === 1);
  const cc1Base = on1.length ? val(on1[on1.length - 1][1]) : 0;
  const all = [
    ...ccOn.filter((p) => Array.isArray(p) && p.length >= 2).map(([cc, v]) => [Number(cc), val(v)]),
    ...sched.map((e) => [Number(e?.cc), val(e?.val)]),
  ];
  const peak = (cc) => all.filter(([c]) => c === cc).reduce((m, [, v]) => Math.max(m, v), 0);
  const first = sched.find((e) => Number(e?.cc) === 1 && Number.isFinite(e?.t) && val(e.val) >= cc1Base + 10);
  let turns = 0;
  let dir = 0;
  for (const e of Array.isArray(opts?.pbSchedule) ? opts.pbSchedule : []) {
    const d = Number(e?.val) - 8192;
    const here = d > 140 ? 1 : d < -140 ? -1 : 0;
    if (here === 0) continue;
    if (dir !== 0 && here !== dir) turns += 1;
    dir = here;
  }
  return { cc1Base, cc1Peak: peak(1), cc74Peak: peak(74), firstCc1At: first ? first.t : null, turns };
}

/** Growl stages of one note as [{phase, t, amount}], empty when the note gets no growl. */
export function planSaxGrowl(kind, vel, t0, t1, opts) {
  const dur = Math.max(0.01, t1 - t0);
  if (dur < 0.34) return [];
  const tenor = kind === 'tenor';
  const v = clamp(numOr(vel, 92), 1, 127);
  const dyn = clamp01((v - 62) / 50);
  const longAmt = clamp01((dur - 0.4) / 1.0);
  const st = leadControllerStats(opts);
  const cc1Amt = clamp01((st.cc1Peak - Math.max(st.cc1Base, 10)) / 58);
  const cryAmt = clamp01((st.cc74Peak - 56) / 40);
  let amount = 0.22 + 0.5 * cc1Amt + 0.18 * cryAmt + 0.24 * dyn + 0.26 * longAmt + Math.min(0.18, 0.06 * st.turns);
  if (tenor) amount += 0.05;
  if (v >= 102) amount += 0.05;
  if (dur >= 0.78) amount += 0.07;
  if (st.cc1Peak < 20 && !(dur >= 0.58 && v >= 84)) amount -= 0.06;
  amount = clamp(amount, 0, 1.25);
  if (amount < 0.12) return [];
  const tStart =
    st.firstCc1At !== null
      ? Math.max(t0 + 0.024, Math.min(st.firstCc1At, t1 - 0.26))
      : t0 + Math.min(0.1, 0.024 + dur * 0.08);
  const times = [
    tStart,
    Math.min(t1 - 0.2, t0 + Math.max(0.07, dur * 0.24)),
    Math.min(t1 - 0.14, t0 + Math.max(0.13, dur * 0.5)),
    Math.min(t1 - 0.08, t0 + Math.max(0.2, dur * 0.76)),
    Math.min(t1 - 0.04, t0 + Math.max(0.26, dur * 0.92)),
  ];
  const tn = tenor ? 1 : 0;
  const shares = [
    Math.min(0.28, 0.12 + 0.05 * dyn + 0.05 * cc1Amt + 0.03 * cryAmt),
    Math.min(0.5, 0.28 + 0.07 * dyn + 0.05 * longAmt + 0.05 * cc1Amt),
    Math.min(0.78, 0.56 + 0.08 * dyn + 0.08 * longAmt + 0.05 * cryAmt),
    Math.min(1.06, 0.84 + 0.08 * dyn + 0.12 * longAmt + 0.04 * cc1Amt + 0.03 * cryAmt + 0.03 * tn),
    Math.min(1.2, 1.02 + 0.06 * dyn + 0.1 * longAmt + 0.04 * cryAmt + 0.04 * tn),
  ];
  const phases = Object.keys(GROWL_STAGES);
  const gaps = [0, 0.025, 0.025, 0.025, 0.02];
  const plan = [];
  times.forEach((t, i) => {
    if (i === 0 || t > times[i - 1] + gaps[i]) {
      plan.push({ phase: phases[i], t, amount: clamp(amount * shares[i], 0, 1.4) });
    }
  });
  const tRel = Math.min(t1 - 0.02, times[4] + 0.04);
  if (tRel > times[4] + 0.01) plan.push({ phase: 'release', t: tRel, amount: 0 });
  return plan;
}
