// The SoundFont side of a held note preview: prepared asynchronously, sounded only if still wanted.
import { __sfApplySaxBodyProfile, __sfEnsureSaxPitchConfig, __sfScheduleSaxBodyBloom, __sfScheduleSaxSustainMotion }
  from './sax_expression.js';
import { __sfApplySaxOutputBody, __sfScheduleSaxGrowlFx, __sfTriggerSaxOutputBloom } from './sax_output_moves.js';
import { synthCall } from './synth_calls.js';

export const HOLD_SAFETY_MS = 12000;

export function startSoundFontHold(parts, ctx, key, vel) {
  const { audio, engine, clock } = parts;
  const st = audio.state;
  const pending = st._pending;
  engine.clearPreviewTimeouts();
  engine.previewEnsure(ctx, audio.destination(ctx)).then((rec) => {
    if (st._pending !== pending || pending.cancelled) return;
    const kind = parts.selectedKind();
    const s = rec.synth;
    __sfEnsureSaxPitchConfig(s, 0, rec);
    __sfApplySaxBodyProfile(s, 0, kind, key, vel, 'attack');
    __sfApplySaxOutputBody(rec, kind, key, vel, 'attack');
    __sfTriggerSaxOutputBloom(rec, kind, key, vel);
    __sfScheduleSaxBodyBloom(rec, 0, kind, key, vel, 24);
    synthCall(s, 'midiNoteOn', 0, key, vel);
    const now = ctx.currentTime;
    __sfScheduleSaxSustainMotion(rec, 0, kind, key, vel, now + 0.01, now + 1.5, null);
    __sfScheduleSaxGrowlFx(rec, kind, key, vel, now + 0.01, now + 1.5, null);
    st._lastMidi = key;
    if (st._autoOffTimer !== null) clock.clearTimeout(st._autoOffTimer);
    st._autoOffTimer = clock.setTimeout(() => {
      st._autoOffTimer = null;
      synthCall(rec.synth, 'midiNoteOff', 0, key);
      synthCall(rec.synth, 'midiControl', 0, 64, 0);
    }, HOLD_SAFETY_MS);
    st._pending = null;
    st.active = { type: 'sf_preview', midi: key, vel, ch: 0, startedAt: now };
  }).catch((err) => {
    parts.setStatus('Error');
    console.error('[SF2 preview]', err);
  });
}
