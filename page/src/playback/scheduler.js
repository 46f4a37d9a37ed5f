// `previewTrack`: one playback run. It settles the audio context and the player chain, plans every track, hands
// the notes due within the look-ahead to the renderer (the first window at once, then every 25 ms), follows the
// tiles on animation frames and stops at the end of the piece, measured in playing time.
import { changeSong, rebuildSong, setViewerTrack } from '../core/piece.js';
import { attempt, attemptAsync } from '../core/report.js';
import { audioRuns, intervalWhileRunning, whenRunning } from '../core/awake.js';
import { audioHeading, audioStuck, resumeAudio } from '../sound/audio_quiet.js';
import { runStarted } from '../sound/collect_nudge.js';
import { bind } from '../core/surface.js';
import { ensurePlayerChain, masterLevel, openEcho } from './chain.js';
import { mixerApplyLive, releaseBuiltinMix, scheduleOneTrack, setupBuiltin, sfAllocChannels } from './render.js';
import {
  LOOKAHEAD_SEC,
  START_LEAD_SEC,
  TIMER_MS,
  buildPlans,
  endStopDelayMs,
  firstNoteIdx,
  notesEnd,
  scheduleUntil,
  songDurationTicks,
} from './scheduler_math.js';
import { startFollowLoop } from './follow_loop.js';
import { followFromTime } from './seek.js';
import { buildVirtualMidiFromSequence, resetTransportToStart } from './stop.js';
import { setStatus } from '../core/status.js';
import { showAlert } from '../core/ask.js';
import { getMidiSpeed, refreshPlayPauseUI } from '../core/transport.js';
import { getMidiEngine } from '../sound/sf_ui.js';
import { ensureNotePreviewAudio, setSoundFontPlayEnabled, setSoundFontStatus, sfEnsure } from '../sound/parts.js';
import { finalizeForPlayback } from '../live/capture.js';
import { recalcStartSecDense } from '../sequence/commit.js';
import { buildSequenceFromTrack, detailedToTrackNotes, playbackSafeTrackNotes } from '../core/midi_tracks.js';

const status = (win, text) => setStatus(win, text);
const SF_RESOURCE = 'assets/soundfonts/FluidR3_GM.sf2';

// The mixer window's live apply belongs to the latest run (its channels and gains); the window name appears with
// the first run and then serves every later one.
const latestMix = new WeakMap();

/** Pushes the mixer record's levels to the latest run; does nothing before the first run. */
export const applyLiveMix = (win) => attempt('scheduler: mixerApplyLive', () => latestMix.get(win)?.());

// Bound apart from the hand-over below: a function made in the same call would share its scope and keep the first
// run (its plans, mix and context) for as long as the page lives.
function bindLiveMix(win) {
  bind(win, '__midiMixerApplyLive', () => applyLiveMix(win));
}

function handMixToRun(win, run, plans) {
  const first = !latestMix.has(win);
  latestMix.set(win, () => mixerApplyLive(win, run, plans));
  if (first) bindLiveMix(win);
}

function converted(win, detailed) {
  const notes = Array.isArray(detailed)
    ? attempt('scheduler: detailedToTrackNotes', () => detailedToTrackNotes(win, detailed))
    : null;
  return Array.isArray(notes) && notes.length ? notes : null;
}

/** The viewer's notes: its edit, else (for imports) its converted sequence, else the track's own notes. */
export function effectiveViewerNotes(win, song, trackIdx) {
  const own = song.tracks?.[trackIdx]?.notes ?? [];
  const edit = win.midiEditsByTrack instanceof Map ? win.midiEditsByTrack.get(trackIdx) : null;
  if (edit && Array.isArray(edit.detailed)) return converted(win, edit.detailed) ?? own;
  if (String(win.__tvCurrentMidiSource ?? '').toLowerCase() === 'import') {
    return (
      converted(
        win,
        attempt('scheduler: buildSequenceFromTrack', () => buildSequenceFromTrack(win, trackIdx)?.detailed),
      ) ?? own
    );
  }
  return own;
}

function mixEntry(win, idx, isViewer) {
  const fresh = { mute: false, vol: isViewer ? 1.0 : 0.7 };
  const mixer = win.__midiMixerState;
  if (!mixer) return fresh;
  mixer.tracks ??= {};
  const e = mixer.tracks[idx] ?? (mixer.tracks[idx] = fresh);
  const v = Number(e.vol);
  e.vol = Number.isFinite(v) ? Math.min(1, Math.max(0, v)) : 0;
  e.mute = Boolean(e.mute);
  return e;
}

function notesOf(win, viewerNotes) {
  return (track, idx, isViewer, isDrums) => {
    if (isViewer) return viewerNotes;
    if (isDrums) return track.notes ?? [];
    const safe = attempt('scheduler: __tvBuildPlaybackSafeTrackNotes', () => playbackSafeTrackNotes(win, idx));
    return Array.isArray(safe) && safe.length ? safe : (track.notes ?? []);
  };
}

// One noise buffer per context, shared by its runs (the voices only read it).
const noiseByContext = new WeakMap();

function noiseBuffer(ctx) {
  const kept = noiseByContext.get(ctx);
  if (kept) return kept;
  const frames = Math.floor(ctx.sampleRate * 0.25);
  const buf = ctx.createBuffer(1, frames, ctx.sampleRate);
  const data = buf.getChannelData(0);
  for (let i = 0; i < frames; i++) data[i] = Math.random() * 2 - 1;
  noiseByContext.set(ctx, buf);
  return buf;
}

function takeContext(win, st) {
  const held = st.ctx && st.ctx.state !== 'closed' ? st.ctx : null;
  const ctx = held ?? attempt('ensureNotePreviewAudio', () => ensureNotePreviewAudio(win)) ?? new win.AudioContext();
  st.ctx = ctx;
  if (!ctx.__tvPlayerStateHook) {
    ctx.__tvPlayerStateHook = true;
    attempt('scheduler: addEventListener', () => ctx.addEventListener('statechange', () => refreshPlayPauseUI(win)));
  }
  return ctx;
}

/** A stuck context (see audioStuck) is closed, and the run takes a new one (its synthesizer is set up again). */
async function renewStuckContext(win, st, ctx) {
  if (st.ctx === ctx) st.ctx = null;
  await attemptAsync('audio close', () => ctx.close());
  return takeContext(win, st);
}

function startPosition(win, st, durSec) {
  const slider = win.document.getElementById('midiSeek');
  let offsetSec = Math.min(durSec, Math.max(0, Number(slider?.value) || 0));
  let offsetTicks = win.midiSecondsToTicks(offsetSec);
  if (Number.isFinite(st.forceOffsetTicks) && st.forceOffsetTicks !== null) {
    offsetTicks = Math.max(0, st.forceOffsetTicks);
    offsetSec = Math.min(durSec, Math.max(0, win.midiTicksToSeconds(offsetTicks)));
    if (slider) slider.value = String(offsetSec);
  }
  st.forceOffsetTicks = null;
  return { offsetSec, offsetTicks };
}

async function readySoundFont(win, ctx, st, alive) {
  try {
    await sfEnsure(win, ctx, st.gain);
  } catch (err) {
    if (!alive()) return false;
    setSoundFontStatus(win, 'FAILED');
    setSoundFontPlayEnabled(win, false);
    console.warn('SoundFont init failed:', err);
    const text = [
      'SoundFont (SF2) indisponible.',
      err?.message || 'SoundFont introuvable',
      `Attendu (ressource bundle): ${SF_RESOURCE}`,
    ].join('\n\n');
    showAlert(win, text);
    win.stopMidiPreview();
    return false;
  }
  if (!alive()) return false;
  attempt('scheduler: midiAllNotesOff', () => {
    win.__sfState.synth.midiAllNotesOff();
    win.__sfState.synth.midiAllSoundsOff();
  });
  setSoundFontStatus(win, 'OK');
  setSoundFontPlayEnabled(win, true);
  return true;
}

/** The end-of-piece stop: re-armed until the run has played long enough by the audio clock, pauses not counted. */
function armEndStop(win, run, delayMs) {
  const st = win.midiPreviewState;
  const begun = run.ctx.currentTime;
  const check = () => {
    if (!run.alive()) return;
    const played = (run.ctx.currentTime - begun) * 1000;
    if (played + 1 < delayMs) {
      if (run.ctx.state !== 'closed' && !audioRuns(run.ctx) && whenRunning(run.ctx, check)) return; // paused
      st.timer = win.setTimeout(check, Math.max(1, delayMs - played));
      return;
    }
    st.timer = null;
    if (win.loopState?.enabled) return;
    win.stopMidiPreview();
    resetTransportToStart(win, { behavior: 'auto' });
    status(win, 'Lecture terminée');
  };
  st.timer = win.setTimeout(check, delayMs);
}

function currentSong(win) {
  if (win.midiData?._virtual) {
    const rebuilt = buildVirtualMidiFromSequence(win);
    if (rebuilt) rebuildSong(win, rebuilt, 'play');
  }
  if (!win.midiData) rebuildSong(win, buildVirtualMidiFromSequence(win) ?? null, 'play');
  return win.midiData;
}

export async function previewTrack(win, trackIdxIn) {
  const st = win.midiPreviewState;
  const trackIdx = Number.isFinite(Number(trackIdxIn)) && trackIdxIn !== null ? Number(trackIdxIn) : 0;
  setViewerTrack(win, trackIdx, 'play');
  if (win.sequenceMode && win.__seqTempoDirty) {
    recalcStartSecDense(win);
    win.__seqTempoDirty = false;
  }
  finalizeForPlayback(win);
  const midi = currentSong(win);
  if (!midi) return void status(win, 'Import a MIDI file first.');
  if (!midi.tracks?.[trackIdx]) return void status(win, 'Choisir une piste MIDI.');
  const viewerNotes = effectiveViewerNotes(win, midi, trackIdx);
  if (!viewerNotes.length) return void status(win, 'Cette piste ne contient pas de notes.');

  win.stopMidiPreview();
  const gen = win.__tvBumpMidiPlayGen();
  const alive = () => win.__tvIsMidiPlayGenAlive(gen) && Boolean(st.ctx);
  let ctx = takeContext(win, st);
  st.isPaused = false;
  if (ctx.state === 'suspended' || audioHeading(win, ctx) === 'suspended') await resumeAudio(win, ctx);
  if (audioStuck(win, ctx)) ctx = await renewStuckContext(win, st, ctx);
  if (!alive()) return;
  st.startCtxTime = ctx.currentTime;

  const durTicks = songDurationTicks(midi.tracks, trackIdx, notesEnd(viewerNotes));
  changeSong(win, { durationTicks: durTicks }, 'play');
  const durSec = durTicks > 0 ? win.midiTicksToSeconds(durTicks) : 0;
  const { offsetSec, offsetTicks } = startPosition(win, st, durSec);
  Object.assign(st, { offsetSec, durSec });
  if (win.sequenceMode && win.lastSeqStartSecDense?.length) followFromTime(win, offsetSec);

  let now = ctx.currentTime + START_LEAD_SEC;
  ensurePlayerChain(st, ctx, now);
  const engine = getMidiEngine(win);
  attempt('scheduler: cancelScheduledValues', () => {
    st.gain.gain.cancelScheduledValues(now);
    st.gain.gain.setValueAtTime(masterLevel(st.masterVol, engine), now);
    openEcho(st, now);
  });
  if (engine === 'soundfont' && !(await readySoundFont(win, ctx, st, alive))) return;
  st.fxSendBus = st._fxSendBus;

  const speed = getMidiSpeed(win);
  const plans = buildPlans(midi.tracks, trackIdx, notesOf(win, viewerNotes), (i, v) => mixEntry(win, i, v));
  const skipCarry = Boolean(st._skipBgCarryOnRestart) && offsetTicks > 0;
  st._skipBgCarryOnRestart = false;
  for (const p of plans) p.nextIdx = firstNoteIdx(p.notes, offsetTicks, skipCarry && !p.isViewer);
  releaseBuiltinMix(st.mix);
  st.mix = { engine, trackGains: {}, sfChByTrack: {}, sfIsPianoByTrack: {}, sfMetaByTrack: {} };
  const run = {
    ctx,
    engine,
    master: st.gain,
    sendBus: st._fxSendBus,
    noiseBuf: attempt('scheduler: noiseBuffer', () => noiseBuffer(ctx)),
    mix: st.mix,
    alive,
    startCtxTime: now,
    baseOffsetTicks: offsetTicks,
    speed,
    toSec: (t) => win.midiTicksToSeconds(t),
  };
  if (engine === 'soundfont') sfAllocChannels(win, run, plans);
  else attempt('scheduler: setupBuiltin', () => setupBuiltin(win, run, plans));
  handMixToRun(win, run, plans);

  if (!alive()) return;
  // The set-up above (and a first SoundFont load) took time on the audio clock: the run starts from now.
  now = ctx.currentTime + START_LEAD_SEC;
  run.startCtxTime = now;
  st.startCtxTime = now;
  const render = (plan, ev, t0, t1, trim, nextT0) => scheduleOneTrack(win, run, plan, ev, t0, t1, trim, nextT0);
  let done = scheduleUntil(plans, ctx.currentTime + LOOKAHEAD_SEC, run, render);
  if (!done) {
    intervalWhileRunning(
      win,
      ctx,
      () => {
        if (!win.__tvIsMidiPlayGenAlive(gen) || !st.ctx || !audioRuns(st.ctx)) return;
        done = scheduleUntil(plans, st.ctx.currentTime + LOOKAHEAD_SEC, run, render);
        if (done) {
          win.clearInterval(st.scheduler);
          st.scheduler = null;
        }
      },
      TIMER_MS,
      st,
      'scheduler',
    ); // rests while paused
  }
  startFollowLoop(win, { gen, durSec, offsetSec });
  // The end stop counts from now; the music starts at the run's clock.
  armEndStop(win, run, endStopDelayMs(durSec, offsetSec, speed) + Math.max(0, now - ctx.currentTime) * 1000);
  runStarted(win);
  const plan = plans.find((p) => p.isViewer);
  status(win, `Pré-écoute: ${plan?.name ?? ''} (${viewerNotes.length} notes)`);
  refreshPlayPauseUI(win);
}

export function installScheduler(win) {
  win.previewTrack = (trackIdx) => previewTrack(win, trackIdx);
}
