// The piece grade on the page: the 120 ms tick, the difficulty of the run, the guards that take a run out of
// the best scores when the player changes speed or tempo, and the grade bar in the viewer header.
import { BEST_STORE_KEY, LEVELS } from './best_store.js';
import { cycleState, gradeOf } from './grade_math.js';
import { readHudState } from './fx_payload.js';
import { TICK_MS, clearContext, consumeHud, createGrade, isFinal, maybePersistBest, progressIndex, storeText, syncContext } from './piece_grade.js';
import { pieceFacts } from './piece_identity.js';

const INTENT_KEYS = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Enter', ' ', 'Home', 'End', 'PageUp', 'PageDown', 'Backspace', 'Delete']);
const INTENT_MS = 1800;
const SPEED_LEVELS = { '0.25': 'easy', '0.75': 'normal', 1: 'hard', '1.0': 'hard', '1.00': 'hard' };

export function currentDifficulty(win, source) {
  const valid = (d) => (LEVELS.includes(d) ? d : null);
  if (source === 'scale' && valid(win.__tvScalePracticeState?.difficulty)) return win.__tvScalePracticeState.difficulty;
  if (source === 'import' && valid(win.__tvHomeMidiImportState?.difficulty)) return win.__tvHomeMidiImportState.difficulty;
  const speed = String(win.document.getElementById('midiSpeed')?.value ?? '').trim();
  return SPEED_LEVELS[speed] ?? 'normal';
}

function writeStore(win, g) {
  try {
    win.localStorage.setItem(BEST_STORE_KEY, storeText(g));
  } catch {
    /* the best stays in memory until the page closes */
  }
}

function invalidate(win, g, reason) {
  if (!g.key || !g.signature || !(g.max > 0) || !(g.n > 0) || !g.eligible) return;
  Object.assign(g, { eligible: false, reason });
  if (!g.told) {
    g.told = true;
    win.setStatus?.('Best score disabled for this run (custom speed/BPM)');
  }
}

function bindGuard(win, g, id, reason) {
  const el = win.document.getElementById(id);
  if (!el || el.dataset.tvRankGuard) return;
  el.dataset.tvRankGuard = '1';
  const valueOf = () => (reason === 'bpm' && typeof win.__clampBpm === 'function' ? String(win.__clampBpm(el.value) ?? el.value).trim() : String(el.value).trim());
  let intent = null;
  const note = () => {
    intent = { value: valueOf(), at: Date.now() };
  };
  for (const type of ['pointerdown', 'mousedown', 'touchstart', 'focus']) el.addEventListener(type, note);
  el.addEventListener('keydown', (e) => INTENT_KEYS.has(e.key) && note());
  const settle = () => {
    const value = valueOf();
    if (intent && Date.now() - intent.at <= INTENT_MS && intent.value !== '' && value !== intent.value) {
      invalidate(win, g, reason);
      intent = null;
    }
  };
  el.addEventListener('change', settle);
  el.addEventListener('blur', settle);
}

function ensureBar(win) {
  const doc = win.document;
  const meta = doc.getElementById('midiMeta');
  if (meta) meta.style.display = 'none';
  if (doc.getElementById('tvPieceGradeWrap')) return doc.getElementById('tvPieceGradeWrap');
  const box = meta?.closest('.vhRight');
  if (!box) return null;
  const wrap = doc.createElement('div');
  wrap.id = 'tvPieceGradeWrap';
  wrap.style.display = 'none';
  wrap.innerHTML = `<div id="tvPieceGradeBar" role="button" tabindex="0" aria-label="Show best scores"><div id="tvPieceGradeCycleFill"></div>
    <div id="tvPieceGradeDim"></div><div id="tvPieceGradeGlow"></div><div id="tvPieceGradeLightning"></div></div>
    <div id="tvPieceGradeFxLayer"></div><div class="tvPieceGradeFoot"><span id="tvPieceGradeNotes">0 notes</span><span id="tvPieceGradeScore">0 / 0 pts</span></div>`;
  const before = doc.getElementById('seqChainModeWrap');
  if (before && before.parentNode === box) box.insertBefore(wrap, before);
  else box.append(wrap);
  return wrap;
}

export function renderBar(win, g) {
  const wrap = ensureBar(win);
  if (!wrap) return;
  const shown = Boolean(g.signature) && g.n > 0 && g.max > 0 && win.__viewerMode === 'sequence';
  wrap.style.display = shown ? 'flex' : 'none';
  if (!shown) return;
  const ratio = Math.min(1, Math.max(0, g.run.points / g.max));
  const cycle = cycleState(ratio);
  const doc = win.document;
  for (let i = 1; i <= 5; i += 1) wrap.classList.toggle(`comboGlow${i}`, g.run.glow === i);
  wrap.classList.toggle('is-combo-active', g.run.glow > 0);
  wrap.classList.toggle('is-electric', cycle.tier >= 3);
  wrap.classList.toggle('electric-2', cycle.tier === 4);
  wrap.style.setProperty('--tvPieceCycleRgb', cycle.rgb);
  wrap.style.setProperty('--tvPieceCycleColorA', cycle.a);
  wrap.style.setProperty('--tvPieceCycleColorB', cycle.b);
  const notes = doc.getElementById('tvPieceGradeNotes');
  if (notes) notes.textContent = cycle.message;
  const score = doc.getElementById('tvPieceGradeScore');
  if (score) score.textContent = `${Math.round(g.run.points)} / ${g.max} pts · ${gradeOf(g.run.points, g.max).toFixed(1)} / 10`;
  const fill = doc.getElementById('tvPieceGradeCycleFill');
  if (fill) fill.style.width = `${(cycle.fill * 100).toFixed(2)}%`;
}

export function gradeTick(win, g) {
  const facts = pieceFacts(win);
  syncContext(g, facts);
  const hud = readHudState(win.document);
  const onsets = Array.isArray(win.lastSeqStartSecDense) ? win.lastSeqStartSecDense : [];
  const playhead = Number(win.getCurrentPlayheadSec?.()) || 0;
  const progress = progressIndex(onsets, playhead);
  if (hud) consumeHud(g, hud, progress, Date.now());
  const speed = win.document.getElementById('midiSpeed')?.value ?? '1';
  const level = currentDifficulty(win, facts.source);
  if (maybePersistBest(g, facts, { level, speed, final: isFinal(g, onsets, playhead, progress), nowMs: Date.now() })) writeStore(win, g);
  renderBar(win, g);
}

function wrapView(win, g, name) {
  const fn = win[name];
  if (typeof fn !== 'function' || fn.__tvGradeWrapped) return;
  const wrapped = (...args) => {
    clearContext(g);
    Object.assign(win, { __tvCurrentImportedStableHash: '', __tvLastCapturedMidiHash: '', __tvCurrentRecentTrackIdx: '' });
    const out = fn(...args);
    renderBar(win, g);
    return out;
  };
  wrapped.__tvGradeWrapped = true;
  win[name] = wrapped;
}

export function startPieceGrade(win) {
  const g = createGrade(win.localStorage);
  win.__tvPieceGrade = g;
  win.__tvPieceGradeForceClearContext = () => {
    clearContext(g);
    renderBar(win, g);
  };
  ensureBar(win);
  for (const [id, reason] of [['midiSpeed', 'speed'], ['appBpmInput', 'bpm'], ['metroBpm', 'bpm']]) bindGuard(win, g, id, reason);
  wrapView(win, g, 'showViewerHome');
  wrapView(win, g, 'showViewerScales');
  const tick = () => {
    try {
      gradeTick(win, g);
    } catch (err) {
      console.warn('[tovalune] piece grade tick failed:', err);
    }
  };
  tick();
  win.setInterval(tick, TICK_MS);
  return g;
}
