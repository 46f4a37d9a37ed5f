// Single-note previews outside playback: a short preview and a held one, through the SoundFont or built-in voices.
import { clamp, midiToFreq, noteNameToMidi, roundHalfUp } from './note_names.js';
import { currentTranspose } from '../core/sax_key.js';
import { audioOutlet } from '../core/audio_outlet.js';
import { __qbVolUiToGain } from './preview_audio.js';
import { transportPlaying } from '../core/transport.js';
import { touchAudio, wakeAudio, wakeThen } from './audio_idle.js';
import { __createSaxVoice, SAX_TYPES } from './sax_voice.js';
import { __createFluteVoice } from './flute_voice.js';
import { __createGuitarVoice, GUITAR_KINDS } from './guitar_voice.js';
import { chain, makeFilter, makeGain, makeOsc } from './nodes.js';
import { startSoundFontHold } from './preview_hold_sf.js';
import { synthCall } from './synth_calls.js';
import { PREVIEW_CHANNEL } from './sf_records.js';
import { __sfStabilizeSaxOutputFx } from './sax_output_moves.js';

const SIMPLE_TONES = { bright: ['sawtooth', 2200], soft: ['triangle', 900] };

/** Velocity of a SoundFont hold: slider × 0.62 × the viewed track's mixer volume, with a lift for high keys. */
export function holdVelocity(vol, mixVol, key) {
  const mix = typeof mixVol === 'number' && mixVol > 0 && mixVol < 1 ? mixVol : 1;
  let v = roundHalfUp((clamp(vol, 0, 100) / 100) * 127 * 0.62 * mix);
  if (key >= 94) v = roundHalfUp(v * 1.25);
  if (key >= 97) v = roundHalfUp(v * 1.45);
  return clamp(v, 4, 127);
}

/** parts: win, audio (preview audio), engine (SoundFont), engineKind() → 'soundfont'|'builtin', selectedKind(),
 * setStatus(text), clock. */
export function createNotePreview(parts) {
  const { win, audio, engine, clock } = parts;
  const st = audio.state;
  const soundKey = (midi) => clamp(midi + currentTranspose(win), 0, 127);

  function sliderValue(fallback) {
    const el = win.document?.getElementById('midiVol');
    if (!el) return fallback;
    const v = Number(el.value);
    return Number.isFinite(v) ? v : 100;
  }

  function playShort(midiNote, vel) {
    const ctx = audio.ensure();
    if (!ctx) return;
    wakeAudio(win, ctx);
    const now = ctx.currentTime;
    engine.scheduleNote(ctx, audio.destination(ctx), now + 0.01, now + 0.36, midiNote, vel);
  }

  function playBuiltinVoice(ctx, tone, freq, t0) {
    const dest = audio.destination(ctx);
    const noise = audio.noiseBuffer(ctx);
    if (tone in SAX_TYPES) return __createSaxVoice(ctx, tone, freq, t0, t0 + 0.9, dest, noise, { bright: false });
    if (tone === 'flute') return __createFluteVoice(ctx, freq, t0, t0 + 0.9, dest, noise);
    if (tone in GUITAR_KINDS) return __createGuitarVoice(ctx, tone, freq, t0, t0 + 0.9, dest, noise);
    const [type, cutoff] = SIMPLE_TONES[tone] ?? ['triangle', 1400];
    const osc = makeOsc(ctx, type, freq);
    const lp = makeFilter(ctx, 'lowpass', cutoff, 0.7);
    const g = makeGain(ctx, 0.0001);
    g.gain.setValueAtTime(0.0001, t0);
    g.gain.exponentialRampToValueAtTime(0.9, t0 + 0.02);
    g.gain.exponentialRampToValueAtTime(0.0001, t0 + 0.7);
    chain(osc, lp, g, dest);
    osc.onended = () => [osc, lp, g].forEach((n) => n.disconnect());
    osc.start(t0);
    osc.stop(t0 + 0.72);
    return { osc };
  }

  function playByName(noteName) {
    try {
      const midi = noteNameToMidi(noteName);
      if (midi === null) return;
      if (parts.engineKind() === 'soundfont') {
        const hasSlider = Boolean(win.document?.getElementById('midiVol'));
        const slider = sliderValue(100);
        audio.applyMasterGainFromUi(slider);
        playShort(soundKey(midi), hasSlider ? roundHalfUp((slider / 100) * 127) : 90);
        return;
      }
      const ctx = audio.ensure();
      if (!ctx) return;
      wakeThen(win, ctx, 'note preview', () => {
        const t0 = ctx.currentTime + 0.002;
        st.master?.gain.setValueAtTime(__qbVolUiToGain(audio.getVolUi()), t0);
        const tone = win.document?.getElementById('midiTone')?.value || 'bright';
        playBuiltinVoice(ctx, tone, midiToFreq(soundKey(midi)), t0);
      });
    } catch {
      // a preview that fails stays silent
    }
  }

  function startBuiltinHold(ctx, key) {
    const t0 = ctx.currentTime + 0.002;
    const f = midiToFreq(key);
    st.master?.gain.setValueAtTime(__qbVolUiToGain(audio.getVolUi()), t0);
    const tone = win.document?.getElementById('midiTone')?.value;
    const osc = makeOsc(ctx, tone === 'soft' ? 'triangle' : 'sawtooth', f);
    const g = makeGain(ctx, 0.0001);
    g.gain.setValueAtTime(0.0001, t0);
    g.gain.exponentialRampToValueAtTime(0.95, t0 + 0.012);
    chain(osc, makeFilter(ctx, 'lowpass', clamp(f * 2.2, 2200, 12000), 0.8), g, st.master ?? audioOutlet(ctx));
    osc.start(t0);
    st.active = { type: 'builtin', osc, g, f, midi: key, startedAt: t0 };
  }

  function startHoldByName(noteName) {
    try {
      if (transportPlaying(win)) return;
      const midi = noteNameToMidi(noteName);
      if (midi === null) return;
      const key = soundKey(midi);
      const vol = sliderValue(100);
      const ctx = audio.ensure();
      if (!ctx) return;
      wakeAudio(win, ctx);
      stopHold();
      st._holding = true;
      st._seq += 1;
      st._pending = { seq: st._seq, cancelled: false };
      audio.applyMasterGainFromUi(vol);
      if (parts.engineKind() === 'soundfont') startSoundFontHold(parts, ctx, key, holdVelocity(vol, viewerMix(), key));
      else startBuiltinHold(ctx, key);
    } catch {
      // a hold that fails stays silent
    }
  }

  function viewerMix() {
    const m = win.__midiMixerState;
    const idx = m?.viewerTrack;
    return idx === null || idx === undefined ? undefined : m?.tracks?.[idx]?.vol;
  }

  function releaseSoundFontKey(key) {
    const s = engine.preview.synth;
    synthCall(s, 'midiNoteOff', PREVIEW_CHANNEL, key);
    synthCall(s, 'midiControl', PREVIEW_CHANNEL, 64, 0);
  }

  function stopHold() {
    try {
      st._holding = false;
      touchAudio(win, st.ctx);
      engine.clearPreviewTimeouts();
      if (st._autoOffTimer !== null) clock.clearTimeout(st._autoOffTimer);
      st._autoOffTimer = null;
      if (st._lastMidi !== null) releaseSoundFontKey(st._lastMidi);
      st._lastMidi = null;
      engine.resetPreviewControllers();
      // The cancelled timers held the growl's release: fade the preview chain's wet and growl levels instead.
      __sfStabilizeSaxOutputFx(engine.preview, parts.selectedKind(), 'stop');
      if (st._pending && !st.active) {
        st._pending.cancelled = true;
        st._pending = null;
        return;
      }
      const a = st.active;
      st.active = null;
      if (!a) return;
      if (a.type === 'sf_preview') {
        releaseSoundFontKey(a.midi);
        engine.resetPreviewControllers();
        return;
      }
      fadeBuiltin(a);
    } catch {
      // releasing never fails loudly
    }
  }

  function fadeBuiltin(a) {
    const ctx = st.ctx;
    const now = ctx?.currentTime ?? 0;
    const t = now + 0.002;
    const g = a.g.gain;
    g.cancelScheduledValues(t);
    g.setValueAtTime(Math.max(0.0001, g.value), t);
    g.exponentialRampToValueAtTime(0.0001, t + 0.06);
    a.osc.stop(now + 0.08);
  }

  return { playByName, startHoldByName, stopHold, playShort };
}
