// What every ensure of a SoundFont synthesizer re-sends: output chain, programs, gain, body profile, effects.
import { attempt } from '../core/report.js';
import { __sfEnsureSaxOutputFx } from './sax_output_chain.js';
import { __sfApplySaxOutputBody, __sfStabilizeSaxOutputFx } from './sax_output_moves.js';
import { __sfApplySaxBodyProfile, __sfEnsureSaxPitchConfig } from './sax_expression.js';
import { synthCall } from './synth_calls.js';
import { PREVIEW_CHANNEL, SF_BASE_GAIN, programFor } from './sf_records.js';

export function applyPlaybackSettings(rec, ctx, destNode, kind) {
  const s = rec.synth;
  attempt('sf_settings: __sfEnsureSaxOutputFx', () => {
    __sfEnsureSaxOutputFx(rec, ctx, destNode);
    __sfStabilizeSaxOutputFx(rec, kind, 'prepare');
    __sfApplySaxOutputBody(rec, kind, 64, 92, 'sustain');
  });
  attempt('sf_settings: synthCall', () => {
    for (const ch of [0, PREVIEW_CHANNEL]) synthCall(s, 'midiProgramChange', ch, programFor(kind));
  });
  attempt('sf_settings: synthCall', () => synthCall(s, 'setGain', SF_BASE_GAIN));
  attempt('sf_settings: __sfApplySaxBodyProfile', () => {
    for (const ch of [0, PREVIEW_CHANNEL]) {
      __sfApplySaxBodyProfile(s, ch, kind, 64, 92, 'sustain');
      __sfEnsureSaxPitchConfig(s, ch, rec);
    }
  });
}

export function applyPreviewSettings(rec, ctx, destNode, kind) {
  const s = rec.synth;
  attempt('sf_settings: __sfEnsureSaxOutputFx', () => {
    __sfEnsureSaxOutputFx(rec, ctx, destNode);
    __sfApplySaxOutputBody(rec, kind, 64, 92, 'sustain');
  });
  attempt('sf_settings: programFor', () => {
    const prog = programFor(kind);
    if (prog !== rec.currentProg && synthCall(s, 'midiProgramChange', PREVIEW_CHANNEL, prog)) rec.currentProg = prog;
  });
  attempt('sf_settings: __sfApplySaxBodyProfile', () =>
    __sfApplySaxBodyProfile(s, PREVIEW_CHANNEL, kind, 64, 92, 'sustain'),
  );
}
