// The SoundFont side of a held note preview: prepared asynchronously, sounded only if still wanted.
import {
  __sfApplySaxBodyProfile,
  __sfEnsureSaxPitchConfig,
  __sfScheduleSaxBodyBloom,
  __sfScheduleSaxSustainMotion,
} from './sax_expression.js';
import { __sfApplySaxOutputBody, __sfScheduleSaxGrowlFx, __sfTriggerSaxOutputBloom } from './sax_output_moves.js';
import { synthCall } from './synth_calls.js';
import { PREVIEW_CHANNEL } from './sf_records.js';
import { logSoundFailure } from './sf_preload.js';

export const HOLD_SAFETY_MS = 12000;

export function startSoundFontHold(parts, ctx, key, vel) {
  const { audio, engine, clock } = parts;
  const st = audio.state;
  const pending = st._pending;
  engine.clearPreviewTimeouts();
  engine
    .previewEnsure(ctx, audio.destination(ctx))
    .then((rec) => {
      if (st._pending !== pending || pending.cancelled) return;
      const kind = parts.selectedKind();
      const s = rec.synth;
      __sfEnsureSaxPitchConfig(s, PREVIEW_CHANNEL, rec);
      __sfApplySaxBodyProfile(s, PREVIEW_CHANNEL, kind, key, vel, 'attack');
      __sfApplySaxOutputBody(rec, kind, key, vel, 'attack');
      __sfTriggerSaxOutputBloom(rec, kind, key, vel);
      __sfScheduleSaxBodyBloom(rec, PREVIEW_CHANNEL, kind, key, vel, 24);
      synthCall(s, 'midiNoteOn', PREVIEW_CHANNEL, key, vel);
      const now = ctx.currentTime;
      __sfScheduleSaxSustainMotion(rec, PREVIEW_CHANNEL, kind, key, vel, now + 0.01, now + 1.5, null);
      __sfScheduleSaxGrowlFx(rec, kind, key, vel, now + 0.01, now + 1.5, null);
      st._lastMidi = key;
      if (st._autoOffTimer !== null) clock.clearTimeout(st._autoOffTimer);
      st._autoOffTimer = clock.setTimeout(() => {
        st._autoOffTimer = null;
        synthCall(rec.synth, 'midiNoteOff', PREVIEW_CHANNEL, key);
        synthCall(rec.synth, 'midiControl', PREVIEW_CHANNEL, 64, 0);
      }, HOLD_SAFETY_MS);
      st._pending = null;
      st.active = { type: 'sf_preview', midi: key, vel, ch: PREVIEW_CHANNEL, startedAt: now };
    })
    .catch((err) => {
      parts.setStatus('Error');
      logSoundFailure('[SF2 preview]', err);
    });
}
