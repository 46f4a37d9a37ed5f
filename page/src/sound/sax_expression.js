// The saxophone expression layer on a synthesizer record: body profiles, body bloom, pitch-bend range and the
// sustain motion of lead notes. Every timer joins the record's `timeouts`, so a stop cancels it.
import { __sfMakeSaxBodyProfile, bodyProfileControls } from './sax_body.js';
import { planSaxSustainMotion } from './sax_motion.js';
import { __sfApplySaxOutputBody, __sfTriggerSaxOutputBloom } from './sax_output_moves.js';
import { clamp, roundHalfUp } from './note_names.js';
import { msUntil, recordTimer } from './record_timers.js';
import { sendBend, sendCC, synthCall } from './synth_calls.js';

export function __sfApplySaxBodyProfile(synth, ch, kind, midiNote, vel, phase) {
  if (!synth) return;
  const profile = __sfMakeSaxBodyProfile(kind, midiNote, vel, phase);
  const controls = bodyProfileControls(profile);
  for (let i = 0; i < controls.length; i += 1) sendCC(synth, ch, controls[i][0], controls[i][1]);
}

export function __sfScheduleSaxBodyBloom(rec, ch, kind, midiNote, vel, atMs) {
  if (!rec) return;
  const ms = Math.max(10, Number.isFinite(atMs) ? atMs : 28);
  recordTimer(rec, ms, () => {
    if (!rec.synth) return;
    __sfApplySaxBodyProfile(rec.synth, ch, kind, midiNote, vel, 'sustain');
    __sfApplySaxOutputBody(rec, kind, midiNote, vel, 'sustain');
  });
}

/** Pitch-wheel sensitivity of two semitones, sent once per channel and record. */
export function __sfEnsureSaxPitchConfig(synth, ch, rec) {
  if (!synth || !rec || typeof synth.midiPitchWheelSensitivity !== 'function') return false;
  const c = clamp(Math.trunc(ch) || 0, 0, 15);
  if (!rec._saxPbInitByCh) rec._saxPbInitByCh = {};
  if (rec._saxPbInitByCh[c]) return true;
  if (synthCall(synth, 'midiPitchWheelSensitivity', c, 2)) rec._saxPbInitByCh[c] = true;
  return true;
}

function runMotionEvent(rec, ch, kind, note, e) {
  if (!rec.synth) return;
  if ('cc' in e) sendCC(rec.synth, ch, e.cc, e.val);
  else if ('pb' in e) sendBend(rec.synth, ch, clamp(e.pb, 0, 16383));
  else if (e.out === 'body') __sfApplySaxOutputBody(rec, kind, note, e.vel, e.phase);
  else if (e.out === 'bloom') __sfTriggerSaxOutputBloom(rec, kind, note, e.vel);
}

export function __sfScheduleSaxSustainMotion(rec, ch, kind, midiNote, vel, t0, t1, opts) {
  try {
    const ctx = rec?.ctx;
    if (!rec?.synth || !ctx) return;
    const canBend = __sfEnsureSaxPitchConfig(rec.synth, ch, rec) && typeof rec.synth.midiPitchBend === 'function';
    const note = clamp(Math.trunc(midiNote), 38, 92);
    for (const e of planSaxSustainMotion(kind, midiNote, vel, t0, t1, opts, canBend)) {
      recordTimer(rec, msUntil(ctx, e.t), () => runMotionEvent(rec, ch, kind, note, e));
    }
  } catch {
    // the note plays without its motion
  }
}

/** Delay of the body bloom after a lead note-on, in ms. */
export function bodyBloomDelayMs(phase, velocity) {
  if (phase === 'legato') return 34 + roundHalfUp(clamp((96 - velocity) * 0.1, 0, 14));
  return 26 + roundHalfUp(clamp((90 - velocity) * 0.12, 0, 18));
}
