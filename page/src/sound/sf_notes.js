// One note on the playback synthesizer: a note-on and a note-off timer against the audio clock, gated by the
// play generation, with the live mixer, piano softening and the lead expression of channels 0 and 15.
import { clamp, roundHalfUp } from './note_names.js';
import { msUntil, recordTimer } from './record_timers.js';
import { sendBend, sendCC, synthCall } from './synth_calls.js';
import {
  __sfApplySaxBodyProfile,
  __sfScheduleSaxBodyBloom,
  __sfScheduleSaxSustainMotion,
  bodyBloomDelayMs,
} from './sax_expression.js';
import { __sfApplySaxOutputBody, __sfScheduleSaxGrowlFx, __sfTriggerSaxOutputBloom } from './sax_output_moves.js';
import { MIN_NOTE_MS, isLeadChannel } from './sf_records.js';
import { timedRecord } from './hand_over.js';

const toInt = (x, fallback) => (Number.isFinite(Number(x)) && x !== null ? Math.trunc(Number(x)) : fallback);

/** Note-on and note-off delays in ms; the note-off never comes earlier than 8 ms after the note-on. */
export function noteTimerDelays(now, t0, t1) {
  const on = Math.max(0, (t0 - now) * 1000);
  return { on, off: Math.max(on + MIN_NOTE_MS, Math.max(0, (t1 - now) * 1000)) };
}

/** Velocity after the live mixer: null when the track is muted or at volume 0; cc7/11 value otherwise. */
export function mixerVelocity(mixer, trackIdx, vel) {
  if (trackIdx === null || trackIdx === undefined || !mixer?.tracks || typeof mixer.tracks !== 'object') {
    return { vel, volume: null };
  }
  const entry = mixer.tracks[trackIdx];
  if (entry?.mute) return null;
  const eff = clamp(typeof entry?.vol === 'number' && Number.isFinite(entry.vol) ? entry.vol : 1, 0, 1);
  if (eff === 0) return null;
  return { vel: clamp(roundHalfUp(vel * eff), 1, 127), volume: roundHalfUp(eff * 127) };
}

export const softenPianoVelocity = (vel) => clamp(roundHalfUp(127 * (vel / 127) ** 1.1), 1, 127);

function applyLeadOptions(state, alive, ch, opts) {
  const s = state.synth;
  for (const pair of Array.isArray(opts.ccOn) ? opts.ccOn : []) {
    if (!Array.isArray(pair) || pair.length < 2) continue;
    sendCC(s, ch, toInt(pair[0], 0), clamp(toInt(pair[1], 0), 0, 127));
  }
  for (const e of Array.isArray(opts.ccSchedule) ? opts.ccSchedule : []) {
    if (typeof e?.t !== 'number') continue;
    recordTimer(state, msUntil(state.ctx, e.t), () => {
      if (alive()) sendCC(state.synth, ch, toInt(e.cc, 0), clamp(toInt(e.val, 0), 0, 127));
    });
  }
  const pbOn = Array.isArray(opts.pbOn) ? opts.pbOn[0] : opts.pbOn;
  if (typeof pbOn === 'number' && Number.isFinite(pbOn)) sendBend(s, ch, clamp(roundHalfUp(pbOn), 0, 16383));
  for (const e of Array.isArray(opts.pbSchedule) ? opts.pbSchedule : []) {
    if (typeof e?.t !== 'number' || typeof e?.val !== 'number') continue;
    recordTimer(state, msUntil(state.ctx, e.t), () => {
      if (alive()) sendBend(state.synth, ch, clamp(roundHalfUp(e.val), 0, 16383));
    });
  }
}

function leadAttack(state, ch, kind, key, vel, phase) {
  __sfApplySaxBodyProfile(state.synth, ch, kind, key, vel, phase);
  __sfApplySaxOutputBody(state, kind, key, vel, phase);
  if (phase !== 'legato') __sfTriggerSaxOutputBloom(state, kind, key, vel);
  __sfScheduleSaxBodyBloom(state, ch, kind, key, vel, bodyBloomDelayMs(phase, vel));
}

function noteOn(env, n, alive) {
  const { state, deps } = env;
  const mixed = mixerVelocity(deps.mixerState?.(), n.trackIdx, n.vel);
  if (!mixed) return;
  let vel = mixed.vel;
  if (mixed.volume !== null) {
    sendCC(state.synth, n.ch, 7, mixed.volume);
    sendCC(state.synth, n.ch, 11, mixed.volume);
  }
  if (n.trackIdx !== null && n.trackIdx !== undefined && deps.pianoTracks?.()?.[n.trackIdx]) {
    vel = softenPianoVelocity(vel);
  }
  const opts = n.leadOpts && typeof n.leadOpts === 'object' ? n.leadOpts : null;
  if (opts) applyLeadOptions(state, alive, n.ch, opts);
  if (opts?.preOffSameKey) synthCall(state.synth, 'midiNoteOff', n.ch, n.key);
  const lead = isLeadChannel(n.ch);
  const kind = deps.selectedKind();
  if (lead) leadAttack(state, n.ch, kind, n.key, vel, typeof opts?.saxPhase === 'string' ? opts.saxPhase : 'attack');
  if (!alive()) return;
  synthCall(state.synth, 'midiNoteOn', n.ch, n.key, vel);
  if (lead) {
    __sfScheduleSaxSustainMotion(state, n.ch, kind, n.key, vel, n.t0, n.t1, opts);
    __sfScheduleSaxGrowlFx(state, kind, n.key, vel, n.t0, n.t1, opts);
  }
}

function noteOff(synth, n) {
  synthCall(synth, 'midiNoteOff', n.ch, n.key);
  if (isLeadChannel(n.ch)) sendBend(synth, n.ch, 8192);
}

/** The note's steps run now against a timed record; its calls reach the batch stamped with their audio times. */
function handOver(env, ctx, n, delays) {
  const { state, deps } = env;
  const now = ctx.currentTime ?? 0;
  const rec = timedRecord(state, state.batch, now);
  const alive = () => true; // a stop clears what the worklet still holds
  rec.agenda.at(now + delays.on / 1000, () => noteOn({ state: rec, deps }, n, alive));
  rec.agenda.at(now + delays.off / 1000, () => noteOff(rec.synth, n));
  rec.agenda.run();
}

export function scheduleNoteOnPlayback(env, ctx, destNode, t0, t1, midiNote, vel, ch, trackIdx, leadOpts) {
  const { state, ensure } = env;
  const key = toInt(midiNote, null);
  if (key === null || !Number.isFinite(t0) || !ctx) return;
  const n = {
    t0,
    t1: Number.isFinite(t1) ? t1 : t0,
    key: clamp(key, 0, 127),
    vel: clamp(toInt(vel, 1), 1, 127),
    ch: clamp(toInt(ch, 0), 0, 15),
    trackIdx,
    leadOpts,
  };
  const gen = state.playGen;
  const alive = () => state.playGen === gen;
  const delays = noteTimerDelays(ctx.currentTime ?? 0, n.t0, n.t1);
  if (state.batch && env.settled?.(ctx, destNode)) return void handOver(env, ctx, n, delays);
  recordTimer(state, delays.on, async () => {
    if (!alive()) return;
    await ensure(ctx, destNode);
    if (alive()) noteOn(env, n, alive);
  });
  recordTimer(state, delays.off, async () => {
    if (!alive()) return;
    await ensure(ctx, destNode);
    if (alive()) noteOff(state.synth, n);
  });
}
