// The metronome window: a free-running click timer with its own audio context, the swinging pendulum, the accent
// flash, and the window's open, close and minimise buttons.
import { audioOutlet } from '../core/audio_outlet.js';
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { wakeThen } from '../sound/audio_idle.js';
import { disconnectWhenEnded } from '../sound/nodes.js';
import {
  SWING_DEG,
  beatIntervalMs,
  clickSound,
  fieldBpm,
  isAccent,
  isRunningText,
  runningHint,
  swingCaption,
  swingMs,
} from './metronome_math.js';
import { setAppTempoBpm, syncTempoUI } from '../playback/player_state.js';
import { raiseModal } from '../frame/dock.js';
import { getMidiSpeed } from '../core/transport.js';

export function createMetronome(win) {
  const $ = (id) => byId(win, id);
  const m = { timer: null, beat: 0, dir: 1, rate: 1, ctx: null };

  const follow = () => Boolean($('metroFollowSpeed')?.checked);
  const speed = () => getMidiSpeed(win);
  const interval = () => {
    m.rate = follow() ? speed() : 1;
    return beatIntervalMs(fieldBpm($('metroBpm')?.value), m.rate);
  };
  const running = () => isRunningText($('metroToggleBtn')?.textContent);

  function pendulum(deg, ms) {
    const p = $('metroPendulum');
    if (!p) return;
    p.style.transition = `transform ${ms}ms ease-in-out`;
    p.style.transform = `rotate(${deg}deg)`;
  }

  function flash() {
    const veil = $('metroAccentFlash');
    if (!veil) return;
    Object.assign(veil.style, { transition: 'opacity 60ms linear', opacity: '1' });
    win.setTimeout(() => Object.assign(veil.style, { transition: 'opacity 160ms linear', opacity: '0' }), 80);
  }

  function click(accent) {
    const Ctor = win.AudioContext ?? win.webkitAudioContext;
    if (!m.ctx && Ctor) m.ctx = new Ctor();
    const ctx = m.ctx;
    if (!ctx) return;
    // A context that went quiet between beats is woken first.
    wakeThen(win, ctx, 'metronome click', () => sound(ctx, accent));
  }

  function sound(ctx, accent) {
    const { type, hz, peak } = clickSound($('metroSound')?.value, accent, $('metroVol')?.value);
    const now = ctx.currentTime;
    const osc = ctx.createOscillator();
    const gain = ctx.createGain();
    osc.type = type;
    osc.frequency.value = hz;
    gain.gain.setValueAtTime(0.0001, now);
    gain.gain.exponentialRampToValueAtTime(peak, now + 0.001);
    gain.gain.exponentialRampToValueAtTime(0.0001, now + 0.06);
    osc.connect(gain);
    gain.connect(audioOutlet(ctx));
    osc.start(now);
    osc.stop(now + 0.07);
    disconnectWhenEnded([osc], [gain]);
  }

  function tick() {
    const ms = interval();
    const accent = isAccent($('metroAccent')?.checked, m.beat);
    m.dir = -m.dir;
    pendulum(m.dir * SWING_DEG, swingMs(ms));
    const caption = $('metroVizLabel');
    if (caption) caption.textContent = swingCaption(follow(), m.rate);
    if (accent) flash();
    attempt('metronome click', () => click(accent));
    m.beat += 1;
  }

  function arm() {
    if (m.timer) win.clearInterval(m.timer);
    m.timer = win.setInterval(tick, interval());
    const hint = $('metroHint');
    if (hint) hint.textContent = runningHint(follow(), m.rate);
  }

  function start() {
    if (running()) return;
    m.beat = 0;
    $('metroToggleBtn').textContent = 'Stop';
    tick();
    arm();
  }

  function stop() {
    if (!running()) return;
    $('metroToggleBtn').textContent = 'Start';
    const hint = $('metroHint');
    if (hint) hint.textContent = '';
    if (m.timer) win.clearInterval(m.timer);
    m.timer = null;
    m.dir = 1;
    pendulum(0, swingMs(220));
  }

  const retime = () => running() && arm();
  return { start, stop, running, retime, tick, state: m };
}

function show(win, on) {
  for (const id of ['metroPopup', 'metroBackdrop']) {
    const el = byId(win, id);
    if (el) el.style.display = on ? 'block' : 'none';
  }
}

/** Binds the window's own controls; `toggle` is the start/stop action of the toggle button. */
export function bindMetronomeWindow(win, metro, toggle) {
  const $ = (id) => byId(win, id);
  $('metroToggleBtn')?.addEventListener('click', toggle);
  $('metronomeBtn')?.addEventListener('click', () => {
    show(win, true);
    syncTempoUI(win);
    raiseModal(win, $('metroPopup'));
  });
  for (const id of ['metroCloseBtn', 'metroCloseX']) $(id)?.addEventListener('click', () => show(win, false));
  win.document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && $('metroPopup')?.style.display === 'block') show(win, false);
  });
  $('metroMinBtn')?.addEventListener('click', () => {
    const popup = $('metroPopup');
    const btn = $('metroMinBtn');
    const folded = popup.classList.toggle('is-minimized');
    btn.textContent = folded ? '▸' : '–';
    btn.title = folded ? 'Expand' : 'Minimize';
    btn.setAttribute('aria-label', btn.title);
  });
  $('metroBpm')?.addEventListener('change', () => {
    setAppTempoBpm(win, $('metroBpm').value);
    metro.retime();
  });
  $('metroFollowSpeed')?.addEventListener('change', () => metro.retime());
}
