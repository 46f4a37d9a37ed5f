// The sample engine: plays a note from an already decoded sample of its voice, or declines it (the SoundFont then
// plays it) and starts whatever it lacks (the patch, the sample's decode) without waiting.
import { newParseState, parseFile } from './parser.js';
import { buildPatch, pickRegion } from './regions.js';
import { dbToGain } from './opcodes.js';
import { createDecodeQueue } from './decode_queue.js';
import { forgetSamples } from './state.js';
import { effectiveEnd, envelopeTimes, kindFor, noteLevel, playbackRate, shouldUse, trackVolMul } from './note_math.js';
import { connectLeadChain } from './lead_chain.js';
import { giveNoteOutBack, takeNoteOut } from './note_outs.js';
import { attempt, report } from '../core/report.js';

// As long as the player's master takes to fade at a stop.
const STOP_FADE_SEC = 0.03;
// How long a lead note's source plays on into silence after its envelope has shut, for its chain to ring out.
const RING_OUT_SEC = 0.03;

/**
 * deps: state (the engine record), clock (setTimeout), readText(source, rel), readBytes(source, rel),
 * hasPermission(source), mixer() (the mixer record or null), sendBus() (the player's effects send or null),
 * warmup(kind) (started for a voice without its patch).
 */
export function createSfzEngine(deps) {
  const { state } = deps;
  const queue = createDecodeQueue(state, deps.clock);
  // The notes handed over and not yet ended: those ahead of the playhead (the player hands notes over up to 0.6 s
  // early) and those sounding, with their releases.
  const live = new Set();

  /** A note with another audio context than the last one: decoded samples belong to the old context. */
  function ensureCtx(ctx) {
    if (state.ctx === ctx) return;
    for (const kind of Object.keys(state.buffers)) forgetSamples(state, kind);
    state.ctx = ctx;
  }

  /** Warm-ups of one voice that overlap share one parse of the same program. */
  const parsing = {};
  function loadPatch(kind) {
    const source = state.dirs[kind];
    const prog = state.cfg[kind]?.prog ?? '';
    const running = parsing[kind];
    if (running && running.source === source && running.prog === prog) return running.promise;
    const unreadable = (error) => {
      report(`SFZ instrument ${kind}`, error);
      return null;
    };
    const promise = parsePatch(kind, source, prog)
      .catch(unreadable)
      .finally(() => {
        if (parsing[kind]?.promise === promise) delete parsing[kind];
      });
    parsing[kind] = { source, prog, promise };
    return promise;
  }

  async function parsePatch(kind, source, prog) {
    if (!source || !prog || !(await deps.hasPermission(source))) return null;
    const current = state.patches[kind];
    if (current && current.prog === prog && current.dir === source) return current;
    // A large program is read in slices with a zero timer between them, so the page keeps answering meanwhile.
    const parse = newParseState({ pause: () => new Promise((resolve) => deps.clock.setTimeout(resolve, 0)) });
    await parseFile((rel) => deps.readText(source, rel), prog, parse);
    const regions = buildPatch(parse.regions);
    if (regions.length === 0) return null;
    const patch = { kind, dir: source, prog, regions };
    state.patches[kind] = patch;
    forgetSamples(state, kind);
    return patch;
  }

  function queuePrefetch(kind, ctx, region) {
    const source = state.dirs[kind];
    const buffers = state.buffers[kind];
    const pending = state.prefetch[kind];
    const path = region.sampleRel;
    if (!source || buffers.has(path) || pending.has(path)) return;
    pending.set(path, true);
    queue.enqueue(
      async () => {
        const bytes = await deps.readBytes(source, path);
        return bytes ? ctx.decodeAudioData(bytes) : null;
      },
      (buffer) => {
        if (buffer) buffers.set(path, buffer);
        pending.delete(path);
      },
    );
  }

  function schedule(ctx, destNode, t0, t1, note, vel, plan, ch, nextT0, leadOpts) {
    if (!ctx) return false;
    ensureCtx(ctx);
    const kind = kindFor(plan, ch);
    if (!kind || (state.cfg[kind]?.mode ?? 'default') === 'default' || !state.dirs[kind]) return false;
    const patch = state.patches[kind];
    if (!patch || patch.prog !== state.cfg[kind].prog) {
      deps.warmup(kind);
      return false;
    }
    const region = pickRegion(patch, note, vel);
    if (!region) return false;
    queuePrefetch(kind, ctx, region);
    const buffer = state.buffers[kind].get(region.sampleRel);
    if (!buffer) return false;
    const mixer = trackVolMul(deps.mixer(), plan?.idx);
    if (mixer <= 0) return true;
    const g0 = noteLevel({ vel, regionGain: dbToGain(region.volDb), mixer, kind });
    const lead = kind === 'sax' && Boolean(plan?.isViewer) && !plan?.isDrums;
    return play(ctx, destNode, {
      kind,
      lead,
      buffer,
      g0,
      vel,
      t0,
      t1Eff: effectiveEnd(kind, t1, nextT0),
      rate: playbackRate(kind, note, region),
      leadOpts,
    });
  }

  function play(ctx, destNode, n) {
    const { attack, release } = envelopeTimes(n.kind, n.lead);
    const endT = Math.max(n.t0 + 0.01, n.t1Eff);
    const src = ctx.createBufferSource();
    src.buffer = n.buffer;
    src.playbackRate.setValueAtTime(n.rate, n.t0);
    const out = takeNoteOut(ctx, destNode, n.lead ? deps.sendBus() : null);
    const g = out.env.gain;
    g.setValueAtTime(0, n.t0);
    let chain = null;
    if (n.lead) {
      chain = connectLeadChain(ctx, {
        src,
        env: out.env,
        send: out.send,
        t0: n.t0,
        t1Eff: n.t1Eff,
        endT,
        attack,
        release,
        g0: n.g0,
        vel: n.vel,
        leadOpts: n.leadOpts,
      });
    } else {
      src.connect(out.env);
      g.linearRampToValueAtTime(n.g0, n.t0 + attack);
    }
    g.setValueAtTime(n.g0, endT);
    g.linearRampToValueAtTime(0, endT + release);
    const note = { ctx, src, env: out.env, t0: n.t0, chain };
    const letGo = () => {
      live.delete(note);
      src.disconnect();
      chain?.letGo();
      giveNoteOutBack(ctx, out);
    };
    try {
      src.start(n.t0);
    } catch {
      /* a source that cannot start leaves the note to the SoundFont, and its nodes to later notes */
      letGo();
      return false;
    }
    src.stop(endT + release + RING_OUT_SEC);
    src.addEventListener('ended', letGo, { once: true });
    live.add(note);
    return true;
  }

  function stopNote(note) {
    const now = note.ctx.currentTime;
    const g = note.env.gain;
    g.cancelScheduledValues(now);
    if (note.t0 >= now) {
      g.setValueAtTime(0, now);
      note.src.stop(now);
      return;
    }
    g.setValueAtTime(g.value, now);
    g.linearRampToValueAtTime(0, now + STOP_FADE_SEC);
    note.chain?.hush(now + STOP_FADE_SEC);
    note.src.stop(now + STOP_FADE_SEC + (note.chain ? RING_OUT_SEC : 0));
  }

  /**
   * The end of a run (Stop, Pause, a seek): a note handed over ahead never starts, a sounding one fades out with the
   * player's master. Their nodes go back to later notes once their sources have ended.
   */
  function stopAll() {
    for (const note of live) attempt('sampled note stop', () => stopNote(note));
    live.clear();
  }

  return {
    shouldUse: (plan, _ev, ch) => shouldUse(state.cfg, plan, ch),
    schedule,
    loadPatch,
    ensureCtx,
    stopAll,
    queue,
  };
}
