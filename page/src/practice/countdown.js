// Auto-play of a piece just turned into tiles from an import, the generator or a scale: the audio is readied behind
// a "Ready" card, a 3-2-1 count-down with clicks runs, and the piece starts on "Play!". A newer request ends an
// older one at its next check.
import { audioOutlet } from '../core/audio_outlet.js';
import { byId } from '../core/dom.js';
import { attempt, report } from '../core/report.js';
import { call } from '../core/surface.js';
import { afterPaint, delay } from '../core/startup.js';
import { ensurePlayerChain, masterLevel } from '../playback/chain.js';
import { COUNT_STEPS, ELIGIBLE_SOURCES, countClickLevel, countClickSound } from './countdown_math.js';
import { countdownOverlay } from './countdown_overlay.js';
import { restartRun } from '../playback/stop.js';
import { showSeek } from '../playback/seek.js';
import { wakeAudio } from '../sound/audio_idle.js';
import { disconnectWhenEnded } from '../sound/nodes.js';
import { setStatus } from '../core/status.js';
import { resetTransportToStart } from '../playback/stop.js';
import { getMidiEngine } from '../sound/sf_ui.js';
import { SF_BASE_GAIN } from '../sound/sf_records.js';
import { ensureNotePreviewAudio, sfEnsure, sfPreloadWithUI, soundInstalled } from '../sound/parts.js';
import { songTicksToSec } from '../core/song_time.js';

const BUSY_STATUS = 'Préchargement et compte à rebours en cours…';
const SF_WAIT_MS = 3200;
const PRELOAD_WAIT_MS = 2600;

const lower = (v) =>
  String(v ?? '')
    .trim()
    .toLowerCase();
// The audio is readied for at most `ms`; a readying that fails is reported and the count-down goes on without it.
const race = (win, promise, ms) =>
  Promise.race([Promise.resolve(promise).catch((error) => report('count-down audio readying', error)), delay(win, ms)]);

export function createAutoPlay(win) {
  // `trackIdx`: the track the current request starts at its end (the last one validated meanwhile).
  const state = { active: false, runId: 0, prewarming: false, trackIdx: 0 };
  const status = (text) => setStatus(win, text);
  const overlay = () => countdownOverlay(win);

  function sharedContext() {
    const ctx = attempt('ensureNotePreviewAudio', () => ensureNotePreviewAudio(win));
    if (ctx) return ctx;
    const Ctor = win.AudioContext ?? win.webkitAudioContext;
    return Ctor ? new Ctor() : null;
  }

  // Through the sound area's steps: a bare resume would not cancel an idle suspend still on its way.
  async function wake(ctx) {
    if (ctx) await wakeAudio(win, ctx);
  }

  function blip(ctx) {
    const now = ctx.currentTime;
    const osc = ctx.createOscillator();
    const gain = ctx.createGain();
    osc.frequency.value = 440;
    gain.gain.value = 0;
    osc.connect(gain);
    gain.connect(audioOutlet(ctx));
    osc.start(now);
    osc.stop(now + 0.035);
    disconnectWhenEnded([osc], [gain]);
  }

  async function readyChain(shared) {
    const st = win.midiPreviewState;
    const ctx = st.ctx && st.ctx.state !== 'closed' ? st.ctx : shared;
    st.ctx = ctx;
    await wake(ctx);
    const now = ctx.currentTime + 0.01;
    ensurePlayerChain(st, ctx, now);
    const engine = getMidiEngine(win);
    st.gain.gain.cancelScheduledValues(now);
    st.gain.gain.setValueAtTime(masterLevel(Number.isFinite(st.masterVol) ? st.masterVol : 0.25, engine), now);
    return { ctx, engine };
  }

  async function warmSoundFont(ctx) {
    const st = win.midiPreviewState;
    await sfEnsure(win, ctx, st.gain); // which also settles the saxophone's output chain
    const synth = win.__sfState?.synth;
    if (!synth) return;
    synth.setGain?.(0.0001);
    synth.midiNoteOn(0, 60, 24);
    await delay(win, 24);
    synth.midiNoteOff(0, 60);
    await delay(win, 18);
    synth.midiAllSoundsOff?.(0); // the warm-up note's tail would sound once the gain is back
    synth.setGain?.(SF_BASE_GAIN);
  }

  async function prepare(source) {
    if (state.prewarming) return;
    state.prewarming = true;
    try {
      status('Préchargement audio…');
      const shared = sharedContext();
      if (shared) {
        await wake(shared);
        attempt('count-down blip', () => blip(shared));
        const { ctx, engine } = await readyChain(shared);
        if (engine === 'soundfont') {
          if (soundInstalled(win)) await race(win, warmSoundFont(ctx), SF_WAIT_MS);
        }
      } else if (soundInstalled(win)) {
        await race(win, sfPreloadWithUI(win), PRELOAD_WAIT_MS);
      }
      await delay(win, source === 'ai' ? 170 : 120);
    } finally {
      state.prewarming = false;
    }
  }

  async function click(accent) {
    const ctx = sharedContext();
    if (!ctx) return;
    await wake(ctx);
    const { type, hz, fallSec, stopSec } = countClickSound(byId(win, 'metroSound')?.value, accent);
    const now = ctx.currentTime;
    const osc = ctx.createOscillator();
    const gain = ctx.createGain();
    osc.type = type;
    osc.frequency.value = hz;
    gain.gain.setValueAtTime(0.0001, now);
    gain.gain.exponentialRampToValueAtTime(countClickLevel(byId(win, 'metroVol')?.value, accent), now + 0.002);
    gain.gain.exponentialRampToValueAtTime(0.0001, now + fallSec);
    osc.connect(gain);
    gain.connect(audioOutlet(ctx));
    osc.start(now);
    osc.stop(now + stopSec);
    disconnectWhenEnded([osc], [gain]);
  }

  async function countDown() {
    const o = overlay();
    state.active = true;
    try {
      for (const s of COUNT_STEPS) {
        o?.show(s.step, s.text, s.sub, true);
        await attempt('count-down click', () => click(Boolean(s.accent)));
        await delay(win, s.ms);
      }
    } finally {
      o?.hide();
      state.active = false;
    }
  }

  async function run(trackIdxIn, source) {
    const id = ++state.runId;
    const trackIdx = Number.isFinite(Number(trackIdxIn)) ? Number(trackIdxIn) : 0;
    state.trackIdx = trackIdx;
    const o = overlay();
    try {
      call(win, 'stopMidiPreview');
      const seek = byId(win, 'midiSeek');
      if (seek) seek.value = '0';
      const ticks = Number(win.midiData?.tracks?.[trackIdx]?.durationTicks);
      showSeek(win, 0, ticks > 0 ? songTicksToSec(win, ticks) : 0);
      o?.show('prep', 'Ready', 'Preparing audio…', false);
      status('Preparing audio…');
      // The audio is readied once the frame that shows the card (with the piece's new tiles) is painted, so that
      // the step that lays out the tiles does not also build the player's audio chain.
      await afterPaint(win);
      if (id !== state.runId) return void o?.hide();
      await prepare(source);
      if (id !== state.runId) return void o?.hide();
      await countDown();
      if (id !== state.runId) return void o?.hide();
      status('Lecture');
      await restartRun(win, state.trackIdx);
    } catch (error) {
      o?.hide();
      throw error;
    }
  }

  const eligible = () =>
    ELIGIBLE_SOURCES.has(lower(win.__tvCurrentMidiSource)) ? lower(win.__tvCurrentMidiSource) : '';
  const trackFromSelect = () => {
    const v = Number(byId(win, 'midiTrackSelect')?.value);
    return Number.isFinite(v) ? v : 0;
  };
  const start = (trackIdx, source) => run(trackIdx, source).catch((error) => report('count-down', error));
  const later = (trackIdx, source) => win.setTimeout(() => start(trackIdx, source), 0);

  function onValidate() {
    const source = eligible();
    if (!source) return;
    // The tiles shown are the newly validated track's: the running request starts that track, not the one it began
    // with, so that what plays (and the viewer track it sets) matches what the player sees and edits.
    if (state.active || state.prewarming) return void (state.trackIdx = trackFromSelect());
    later(trackFromSelect(), source);
  }

  function restart(opts = {}) {
    const source = lower(opts?.source) || eligible();
    if (!source || (opts?.force && !ELIGIBLE_SOURCES.has(source))) return false;
    const trackIdx = Number.isFinite(opts?.trackIdx) ? opts.trackIdx : trackFromSelect();
    state.runId += 1;
    call(win, 'stopMidiPreview');
    resetTransportToStart(win, { behavior: 'auto' });
    later(trackIdx, source);
    return true;
  }

  /** Cancels a Play click (or Space) while the card or the count-down is up. */
  function guard(ev) {
    if (!(state.active || state.prewarming)) return;
    if (!ev.target?.closest?.('#midiPreviewBtn')) return;
    ev.preventDefault();
    ev.stopImmediatePropagation();
    status(BUSY_STATUS);
  }

  return { state, run, restart, onValidate, guard };
}
