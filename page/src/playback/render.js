// One playback run's note rendering: the per-track set-up (built-in gains and sends, or SoundFont channels,
// programs, volumes and sends), each note in its engine, and the live mixer apply.
import { attempt } from '../core/report.js';
import { __createFluteVoice } from '../sound/flute_voice.js';
import { __createGuitarVoice } from '../sound/guitar_voice.js';
import { __createSaxVoice } from '../sound/sax_voice.js';
import { __sfApplySaxBodyProfile, __sfEnsureSaxPitchConfig } from '../sound/sax_expression.js';
import { selectedSaxKind, sfScheduleNoteCh } from '../sound/parts.js';
import { sfzSchedule, sfzTakes } from '../sfz/parts.js';
import { getMidiOptions } from '../core/midi_tracks.js';
import { __sfBuildGenericSaxPitchShape, __sfBuildSaxTransitionDirectives } from '../sound/sax_transitions.js';
import { backgroundSine, drumHit, midiFreq, simpleVoice } from './builtin_voices.js';
import { aiPitchCurve, songStyle } from './ai_pitch.js';
import { flagsFromConfig, flagsFromProgram, refineSends, refinedAtSetup } from './ai_sends.js';
import {
  allocChannels,
  backgroundProgram,
  isChordLikeName,
  baseVelocity,
  cc127,
  leadEnd,
  leadVibratoOpts,
  noteVelocity,
  sendsForPlan,
  viewerPitch,
} from './render_math.js';

const SAX_TAIL_SEC = 0.12;
const SAX_TONES = new Set(['soprano', 'alto', 'tenor', 'baritone', 'bass']);
const GUITAR_TONES = new Set(['guitar_clean', 'guitar_overdrive', 'guitar_acoustic']);
const effLevel = (entry) => (entry?.mute ? 0 : Number(entry?.vol) || 0);

function toneOf(win) {
  const opt = attempt('render: getMidiOptions', () => getMidiOptions(win)?.tone);
  return opt || win.document.getElementById('midiTone')?.value || 'sax';
}

function synthOf(win) {
  return win.__sfState?.synth ?? null;
}

function setupBuiltin(win, run, plans) {
  for (const plan of plans) {
    const g = run.ctx.createGain();
    g.gain.value = Math.min(1.2, Math.max(0, effLevel(plan.state)));
    g.connect(run.master);
    if (!plan.isDrums && (plan.isViewer || plan.isPiano) && run.sendBus) {
      const send = run.ctx.createGain();
      send.gain.value = plan.isViewer ? 0.3 : 0.14;
      g.connect(send);
      send.connect(run.sendBus);
      plan._fxSend = send;
      (run.mix.sends ??= []).push(send);
    }
    plan.gainNode = g;
    run.mix.trackGains[plan.idx] = g;
  }
}

/**
 * Lets the track gains and echo sends of an ended run's built-in mix go: connected to the player's chain, which lives
 * as long as its context, they would stay in the audio graph with every run after them.
 */
function releaseBuiltinMix(mix) {
  for (const node of [...Object.values(mix?.trackGains ?? {}), ...(mix?.sends ?? [])]) {
    try {
      node.disconnect();
    } catch {
      // Already disconnected.
    }
  }
}

/** The configuration of the generated song being played, when the piece is one. */
function generatedConfig(win) {
  return String(win.__tvCurrentMidiSource ?? '').toLowerCase() === 'ai' ? (win.lastGeneratedAiMidi?.cfg ?? null) : null;
}

function channelSetup(win, synth, plan, ch) {
  synth.midiControl(ch, 64, 0);
  if (!plan.isViewer && !plan.isDrums) synth.midiProgramChange(ch, backgroundProgram(plan.mainProg));
  const level = cc127(effLevel(plan.state));
  synth.midiControl(ch, 7, level);
  synth.midiControl(ch, 11, level);
  let sends = sendsForPlan(plan);
  const cfg = generatedConfig(win);
  if (cfg && refinedAtSetup(plan)) {
    sends = refineSends(sends, cfg.family, flagsFromConfig(cfg.chordInstrument, plan.name));
    synth.midiControl(ch, 74, sends.cc74);
  }
  synth.midiControl(ch, 91, sends.cc91);
  synth.midiControl(ch, 93, sends.cc93);
  if (plan.isViewer) {
    __sfApplySaxBodyProfile(synth, ch, selectedSaxKind(win), 64, 92, 'sustain');
  }
}

/** SoundFont channels, programs, volumes and sends of the run's plans. */
export function sfAllocChannels(win, run, plans) {
  if (run.engine !== 'soundfont') return;
  const channels = allocChannels(plans);
  const synth = synthOf(win);
  for (const plan of plans) {
    const ch = channels.get(plan.idx);
    plan.sfCh = ch;
    run.mix.sfChByTrack[plan.idx] = ch;
    run.mix.sfIsPianoByTrack[plan.idx] = plan.isPiano;
    run.mix.sfMetaByTrack[plan.idx] = {
      name: plan.name,
      prog: plan.mainProg ?? -1,
      piano: plan.isPiano,
      drums: plan.isDrums,
      viewer: plan.isViewer,
    };
    if (synth) attempt('render: channelSetup', () => channelSetup(win, synth, plan, ch));
  }
}

function ensureBendRange(win, plan, ch) {
  const synth = synthOf(win);
  if (!synth || plan.__sfPbInit) return;
  __sfEnsureSaxPitchConfig(synth, ch, plan);
  plan.__sfPbInit = true;
}

function genericShape(win, opts, { note, vel, t0, t1Eff, nextT0, lead }) {
  const shape = __sfBuildGenericSaxPitchShape(
    selectedSaxKind(win),
    note,
    vel,
    t0,
    t1Eff,
    nextT0,
    lead.lastNote,
    lead.lastEnd,
  );
  if (!shape) return;
  opts.ccOn.push(...(shape.ccOn ?? []));
  opts.ccSchedule = [...(opts.ccSchedule ?? []), ...(shape.ccSchedule ?? [])];
  opts.saxPhase = shape.saxPhase ?? (shape.allowLegato ? 'legato' : 'attack');
  opts.pbOn = shape.pbOn;
  opts.pbSchedule = [...(shape.pbSchedule ?? [])];
}

/** Generated songs: the transition directives, then the pitch curve of the song's style. */
function generatedCurve(win, opts, { note, vel, t0, t1Eff, nextT0, lead }) {
  const kind = selectedSaxKind(win);
  const dir = attempt('render: __sfBuildSaxTransitionDirectives', () =>
    __sfBuildSaxTransitionDirectives(kind, note, vel, t0, t1Eff, nextT0, lead.lastNote, lead.lastEnd, {
      mode: 'ai',
      legatoBias: 0.45,
    }),
  );
  const glideAllowed = Boolean(dir?.allowLegato);
  if (dir) {
    opts.ccOn.push(...(dir.ccOn ?? []));
    opts.ccSchedule = [...(opts.ccSchedule ?? []), ...(dir.ccSchedule ?? [])];
    opts.saxPhase = dir.phase ?? (glideAllowed ? 'legato' : 'attack');
  }
  const curve = aiPitchCurve({
    note,
    velocity: vel,
    t0,
    t1Eff,
    nextT0,
    prevNote: lead.lastNote,
    prevEnd: lead.lastEnd,
    glideAllowed,
    style: songStyle(win.lastGeneratedAiMidi?.cfg),
  });
  opts.pbOn = curve.pbOn;
  opts.pbSchedule = curve.pbSchedule;
  opts.saxPhase ??= glideAllowed ? 'legato' : 'attack';
}

function leadOptions(win, plan, ev, { t0, t1, nextT0, note, vel, ch }) {
  const t1Eff = leadEnd({ t0, t1, nextT0 });
  const opts = leadVibratoOpts({ vib: ev.vib, t0, t1Eff });
  const lead = plan.__sfLeadState ?? (plan.__sfLeadState = { lastNote: null, lastEnd: -1e9 });
  ensureBendRange(win, plan, ch);
  const shaping = String(win.__tvCurrentMidiSource ?? '').toLowerCase() === 'ai' ? generatedCurve : genericShape;
  shaping(win, opts, { note, vel, t0, t1Eff, nextT0, lead });
  lead.lastNote = note;
  lead.lastEnd = t1Eff;
  return { t1Eff, opts };
}

function sfNote(win, run, plan, ev, t0, t1, nextT0) {
  const ch = Number.isFinite(plan.sfCh) ? plan.sfCh : 0;
  const viewer = plan.isViewer && !plan.isDrums;
  const vel = noteVelocity({
    vel: ev.vel,
    base: baseVelocity(win.document.getElementById('midiVol')?.value),
    viewer,
    tick: ev.t,
    note: ev.note,
  });
  const note = viewer
    ? viewerPitch({
        mappedMidi: ev.mappedMidi,
        note: ev.note,
        written: win.__tvViewerTrackPitch === 'written',
        transpose: win.__instrumentTransposeSemis,
      })
    : Math.min(127, Math.max(0, ev.note));
  let end = t1;
  let opts;
  if (viewer) {
    const lead = attempt('render: leadOptions', () => leadOptions(win, plan, ev, { t0, t1, nextT0, note, vel, ch }));
    if (lead) ({ t1Eff: end, opts } = lead);
  }
  if (
    sfzTakes(win, plan, ev, ch) &&
    sfzSchedule(win, run.ctx, run.master, t0, end, note, vel, plan, ch, nextT0, opts)
  ) {
    return;
  }
  sfScheduleNoteCh(win, run.ctx, run.master, t0, end, note, vel, ch, plan.idx, opts);
}

function builtinLead(win, run, ev, t0, t1, out) {
  const tone = toneOf(win);
  const freq = midiFreq(
    viewerPitch({
      mappedMidi: ev.mappedMidi,
      note: ev.note,
      written: win.__tvViewerTrackPitch === 'written',
      transpose: win.__instrumentTransposeSemis,
    }),
  );
  const { ctx, noiseBuf } = run;
  const end = t1 + SAX_TAIL_SEC;
  if (tone === 'flute') return __createFluteVoice(ctx, freq, t0, end, out, noiseBuf);
  if (GUITAR_TONES.has(tone)) return __createGuitarVoice(ctx, tone, freq, t0, end, out, noiseBuf);
  if (SAX_TONES.has(tone)) {
    const v = ev.vib?.on
      ? {
          on: true,
          tailMs: ev.vib.tailMs || 180,
          rateHz: ev.vib.rateHz || 5.5,
          depthCents: ev.vib.depthCents || 18,
          noteEnd: t1,
        }
      : null;
    return __createSaxVoice(ctx, tone, freq, t0, end, out, noiseBuf, { bright: false, vibTail: v });
  }
  return simpleVoice(win, { ctx, tone, freq, t0, t1, out, noiseBuf, vib: ev.vib });
}

function builtinNote(win, run, plan, ev, t0, t1) {
  const out = plan.gainNode ?? run.master;
  if (plan.isViewer && !plan.isDrums) return builtinLead(win, run, ev, t0, t1, out);
  if (plan.isDrums) return drumHit(win, { ctx: run.ctx, t0, out, noiseBuf: run.noiseBuf, vel: ev.vel });
  return backgroundSine(win, { ctx: run.ctx, note: ev.note, t0, t1, out, vel: ev.vel });
}

/** Renders one note in the run's engine; a failed note is silent. */
export function scheduleOneTrack(win, run, plan, ev, t0, t1, trim, nextT0) {
  try {
    if (run.engine === 'soundfont') sfNote(win, run, plan, ev, t0, t1, nextT0);
    else builtinNote(win, run, plan, ev, t0, t1);
  } catch {
    // This note stays silent; the run goes on.
  }
}

/** The mixer window's volume and mute changes applied to the running playback. */
export function mixerApplyLive(win, run, plans) {
  if (!win.midiPreviewState?.ctx || !win.__midiMixerState) return;
  const entryOf = (p) => win.__midiMixerState.tracks?.[p.idx] ?? { mute: false, vol: 0.7 };
  for (const plan of plans) {
    const eff = effLevel(entryOf(plan));
    if (run.engine === 'soundfont') {
      const synth = synthOf(win);
      const ch = run.mix.sfChByTrack[plan.idx];
      if (!synth || !Number.isFinite(ch)) continue;
      attempt('render: mixer controls', () => {
        synth.midiControl(ch, 7, cc127(eff));
        synth.midiControl(ch, 11, cc127(eff));
        let sends = sendsForPlan(plan);
        const cfg = generatedConfig(win);
        if (cfg && isChordLikeName(plan.name)) {
          sends = refineSends(sends, cfg.family, flagsFromProgram(plan.mainProg));
          synth.midiControl(ch, 74, sends.cc74);
        }
        synth.midiControl(ch, 91, sends.cc91);
        synth.midiControl(ch, 93, sends.cc93);
        if (plan.isViewer) {
          __sfApplySaxBodyProfile(synth, ch, selectedSaxKind(win), 64, 92, 'sustain');
        }
        if (entryOf(plan).mute) {
          for (const [cc, v] of [
            [64, 0],
            [123, 0],
            [120, 0],
          ]) {
            synth.midiControl(ch, cc, v);
          }
        }
      });
    } else {
      const g = run.mix.trackGains[plan.idx];
      if (!g) continue;
      const t = run.ctx.currentTime;
      attempt('render: cancelScheduledValues', () => {
        g.gain.cancelScheduledValues(t);
        g.gain.setValueAtTime(g.gain.value, t);
        g.gain.linearRampToValueAtTime(Math.min(1.2, Math.max(0, eff)), t + 0.015);
      });
    }
  }
}

export { releaseBuiltinMix, setupBuiltin };
