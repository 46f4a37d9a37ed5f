// The SoundFont engine: FluidSynth in an AudioWorklet. One synthesizer with one loaded SoundFont serves playback
// and the note previews; a preview plays on a channel of its own (PREVIEW_CHANNEL), through the preview record, which
// shares the synthesizer and its output chain. The output goes to the destination of the latest ensure.
//
// Interface (small on purpose; the player and the SFZ engine call only these):
//   ensure(ctx, destNode)            → Promise<playback record>; loads the synthesizer and the SoundFont in ctx,
//                                      output chain to destNode. Rejects with the reason text.
//   previewEnsure(ctx, destNode, { background })
//                                    → Promise<preview record>: the same synthesizer, set up for the preview channel.
//                                      In the background (the preload), the worklet's set-up steps give way to the
//                                      host's calls (deps.startGate); any other ensure lets them go at once.
//   scheduleNoteCh(ctx, destNode, t0, t1, midiNote, vel, ch, trackIdx, leadOpts)
//                                    one note; t0/t1 are exact seconds on ctx's clock.
//   scheduleNote(ctx, destNode, t0, t1, midiNote, vel)   the same on channel 0.
//   stopAll()                        silences playback at once; notes scheduled before never sound.
//   quiet(ctx, on)                   the synthesizer in ctx renders silence without computing it (on) or renders
//                                    again; answers a promise resolved once its worklet took it, or null when no
//                                    synthesizer with the batch runner renders in ctx (see audio_quiet.js).
//   prefetchSoundFont()              starts the SoundFont download before the synthesizer exists.
//   clearPreviewTimeouts(), resetPreviewControllers()
//   dispose()                        stops everything and closes the synthesizer.
import { synthCall } from './synth_calls.js';
import { clearRecordTimers } from './record_timers.js';
import { disposeSaxOutputFx, putSynthBack, takeSynthOff } from './sax_output_chain.js';
import { newPlaybackRecord, newPreviewRecord, resetSynthFields, PREVIEW_CHANNEL } from './sf_records.js';
import { applyPlaybackSettings, applyPreviewSettings } from './sf_settings.js';
import { scheduleNoteOnPlayback } from './sf_notes.js';
import { __sfStabilizeSaxOutputFx } from './sax_output_moves.js';
import { createSynthBatch } from './synth_batch.js';

// The worklet synthesizer library keeps every synthesizer it ever made in a list of its own (its logging handlers),
// and nothing takes one off: a closed synthesizer would keep its worklet node and with it the closed context, its
// worklet and its SoundFont for the rest of the session. Once closed, it lets go of its node and its port.
function letGoOfSynth(synth) {
  if (!synth) return;
  synth._node = null;
  synth._messaging = null;
}

/**
 * deps: library {available(), create(ctx) → Promise<{synth, node}>, loadSoundFont(synth, download) → Promise<id>},
 * soundFont {url() → Promise<string>, fetchPieces(url) → Promise<download>} (a download: `{ total, pieces }`, see
 * sf_library.js), clock {setTimeout, clearTimeout}, selectedKind() → 'alto'|'tenor',
 * mixerState() → the mixer record or null, pianoTracks() → {trackIdx: true} or null, killEchoTails(reason),
 * startGate {wait(), open()} (optional; see core/host_quiet.js).
 */
export function createSoundFontEngine(deps) {
  const state = newPlaybackRecord();
  const preview = newPreviewRecord();
  for (const rec of [state, preview]) Object.assign(rec, { clock: deps.clock, selectedKind: deps.selectedKind });

  function closeSynth(rec) {
    disposeSaxOutputFx(rec.fx);
    try {
      rec.node?.disconnect();
    } catch {
      // a node of a closed context is already disconnected
    }
    synthCall(rec.synth, 'close');
    // The worklet node's port stays bound to the worklet's own while it is open: it would keep the node, the
    // synthesizer listening on it, and with them the closed context, its worklet and its SoundFont.
    try {
      rec.node?.port?.close();
    } catch {
      // a port already closed
    }
    letGoOfSynth(rec.synth);
  }

  function startWorklet(rec, ctx) {
    rec.ctx = ctx;
    const gate = deps.startGate;
    rec.ready = deps.library.create(ctx, gate ? () => gate.wait() : undefined).then(
      ({ synth, node, batch }) => {
        if (rec.ctx !== ctx) {
          synthCall(synth, 'close');
          letGoOfSynth(synth);
          throw new Error('Audio context not ready');
        }
        rec.synth = synth;
        rec.node = node;
        rec.batch = batch ? createSynthBatch(synth) : null;
      },
      (err) => {
        if (rec.ctx === ctx) Object.assign(rec, { ctx: null, ready: null });
        throw err;
      },
    );
  }

  let prefetched = null;

  /** Starts fetching the SoundFont before the synthesizer exists; the next load takes the download once. */
  async function prefetchSoundFont() {
    const url = await deps.soundFont.url();
    if (prefetched?.url === url || [state, preview].some((r) => r.loadedPath === url)) return;
    const download = deps.soundFont.fetchPieces(url);
    download.catch(() => undefined); // a failed fetch is met where the download is awaited
    prefetched = { url, download };
  }

  function fetchOnce(url) {
    if (prefetched?.url !== url) return deps.soundFont.fetchPieces(url);
    const { download } = prefetched;
    prefetched = null;
    return download;
  }

  /** Fetches the SoundFont while the worklet starts, then hands it to the synthesizer piece by piece as it comes,
   * once per synthesizer and URL. */
  async function loadSoundFont(rec) {
    const url = await deps.soundFont.url();
    if (url === rec.loadedPath) return;
    if (!rec._loading || rec._loading.url !== url || rec._loading.ready !== rec.ready) {
      const ready = rec.ready;
      const download = fetchOnce(url);
      download.catch(() => undefined); // a failed fetch is met where the download is awaited, below
      const task = (async () => {
        await ready;
        const synth = rec.synth;
        const id = await deps.library.loadSoundFont(synth, await download);
        if (rec.synth === synth) Object.assign(rec, { sfontId: id || 0, loadedPath: url });
      })();
      rec._loading = { url, task, ready };
      const forget = () => {
        if (rec._loading?.task === task) delete rec._loading;
      };
      task.then(forget, forget);
    }
    await rec._loading.task;
  }

  async function prepare(rec, ctx, destNode, onOtherContext) {
    if (!deps.library.available()) throw new Error('JSSynth not available');
    if (!ctx || !destNode) throw new Error('Audio context not ready');
    if (rec.ctx && rec.ctx !== ctx) onOtherContext();
    if (!rec.ctx) startWorklet(rec, ctx);
    await Promise.all([rec.ready, loadSoundFont(rec)]);
  }

  const SYNTH_START = {
    ctx: null,
    ready: null,
    synth: null,
    node: null,
    batch: null,
    loadedPath: null,
    sfontId: 0,
    fx: null,
    destNode: null,
    applied: null,
  };
  const forgetPreview = () => resetSynthFields(preview, newPreviewRecord(), ['clock', 'selectedKind']);

  let setups = 0; // completed set-ups, so that a warm-up can tell whether playback set the synthesizer up meanwhile

  async function ensure(ctx, destNode, { background = false } = {}) {
    if (!background) deps.startGate?.open();
    await prepare(state, ctx, destNode, () => {
      stopAll();
      closeSynth(state);
      resetSynthFields(state, SYNTH_START);
      forgetPreview();
    });
    const kind = deps.selectedKind();
    applyPlaybackSettings(state, ctx, destNode, kind);
    state.applied = { ctx, destNode, kind };
    setups += 1;
    return state;
  }

  /**
   * A note's ensure: the settings go to the synthesizer again only when its context, destination or saxophone
   * changed since the last ensure. Sending them for every note made the synthesizer update each sounding voice
   * dozens of times a note, which overflowed its event queue.
   */
  function settled(ctx, destNode) {
    const a = state.applied;
    return (
      a?.ctx === ctx &&
      a.destNode === destNode &&
      a.kind === deps.selectedKind() &&
      state.ctx === ctx &&
      Boolean(state.synth) &&
      Boolean(state.loadedPath) &&
      !state._loading
    );
  }

  async function ensureForNote(ctx, destNode) {
    if (!settled(ctx, destNode)) await ensure(ctx, destNode);
  }

  async function previewEnsure(ctx, destNode, { background = false } = {}) {
    await ensure(ctx, destNode, { background });
    const { ready, synth, node, loadedPath, sfontId, fx } = state;
    Object.assign(preview, { ctx, ready, synth, node, loadedPath, sfontId, fx, destNode: state.destNode });
    applyPreviewSettings(preview, ctx, destNode, deps.selectedKind());
    return preview;
  }

  function clearPreviewTimeouts() {
    clearRecordTimers(preview);
  }

  function resetPreviewControllers() {
    const s = preview.synth;
    for (const [cc, v] of [
      [1, 0],
      [64, 0],
      [11, 110],
      [2, 40],
      [74, 62],
    ]) {
      synthCall(s, 'midiControl', PREVIEW_CHANNEL, cc, v);
    }
    synthCall(s, 'midiPitchBend', PREVIEW_CHANNEL, 8192);
  }

  function stopAll() {
    try {
      state.playGen = (state.playGen + 1) >>> 0;
    } catch {
      /* a record that refuses the write starts a new generation at 1 */
      state.playGen = 1;
    }
    try {
      deps.killEchoTails?.('sfStopAll');
    } catch {
      // the hook's failure does not hold up the stop
    }
    clearPreviewTimeouts();
    clearRecordTimers(state);
    state.batch?.clear();
    const s = state.synth;
    synthCall(s, 'midiControl', 0, 1, 0);
    synthCall(s, 'midiControl', 0, 64, 0);
    try {
      __sfStabilizeSaxOutputFx(state, deps.selectedKind(), 'stop');
    } catch {
      // no chain to settle
    }
    synthCall(s, 'midiPitchBend', 0, 8192);
    synthCall(s, 'midiPitchBend', PREVIEW_CHANNEL, 8192);
    synthCall(s, 'midiAllNotesOff');
    synthCall(s, 'midiAllSoundsOff');
  }

  function scheduleNoteCh(ctx, destNode, t0, t1, midiNote, vel, ch, trackIdx, leadOpts) {
    scheduleNoteOnPlayback(
      { state, ensure: ensureForNote, settled, deps },
      ctx,
      destNode,
      t0,
      t1,
      midiNote,
      vel,
      ch,
      trackIdx,
      leadOpts,
    );
  }

  // The synthesizer's node is off the graph from its quiet's confirmation until it renders again: while the context
  // suspends and resumes, nothing of the synthesizer is rendered (see takeSynthOff). A quiet left before the worklet
  // confirmed it keeps the node where it is.
  let offWanted = false;

  function quiet(ctx, on) {
    if (!ctx || state.ctx !== ctx || !state.batch) return null;
    const { node } = state;
    offWanted = on;
    if (!on) putSynthBack(node);
    const taken = state.batch.quiet(on);
    if (!on) return taken;
    return Promise.resolve(taken).then(() => {
      if (offWanted && state.node === node) takeSynthOff(node);
    });
  }

  function dispose() {
    stopAll();
    prefetched = null;
    closeSynth(state);
    for (const rec of [state, preview]) clearRecordTimers(rec);
    resetSynthFields(state, SYNTH_START);
    forgetPreview();
  }

  return {
    loading: () => Boolean(state._loading),
    setups: () => setups,
    state,
    preview,
    ensure: (ctx, destNode) => ensure(ctx, destNode),
    previewEnsure,
    prefetchSoundFont,
    scheduleNoteCh,
    clearPreviewTimeouts,
    resetPreviewControllers,
    stopAll,
    quiet,
    dispose,
    scheduleNote: (ctx, destNode, t0, t1, midiNote, vel) =>
      scheduleNoteCh(ctx, destNode, t0, t1, midiNote, vel, 0, null, null),
  };
}
