// The piece grade on the page: the 120 ms tick, the difficulty of the run, the guards that take a run out of
// the best scores when the player changes speed or tempo, and the grade bar in the viewer header.
import { BEST_STORE_KEY, LEVELS } from './best_store.js';
import { ensureBar, renderBar, triggerMultiplierPop } from './grade_bar.js';
import { bindDropdown } from './grade_dropdown.js';
import { readHudState } from './fx_payload.js';
import { hudReader } from './hud.js';
import {
  TICK_MS,
  clearContext,
  consumeHud,
  createGrade,
  isFinal,
  maybePersistBest,
  progressIndex,
  storeText,
  syncContext,
} from './piece_grade.js';
import { pieceFacts } from './piece_identity.js';
import { pollWhileAwake } from '../core/awake.js';
import { attempt } from '../core/report.js';
import { bindAll, wrap } from '../core/surface.js';
import { getCurrentPlayheadSec } from '../core/seek_bar.js';
import { clampBpm } from '../core/tempo.js';
import { setStatus } from '../core/status.js';

const INTENT_KEYS = new Set([
  'ArrowUp',
  'ArrowDown',
  'ArrowLeft',
  'ArrowRight',
  'Enter',
  ' ',
  'Home',
  'End',
  'PageUp',
  'PageDown',
  'Backspace',
  'Delete',
]);
const INTENT_MS = 1800;
const SPEED_LEVELS = { 0.25: 'easy', 0.75: 'normal', 1: 'hard', '1.0': 'hard', '1.00': 'hard' };

export function currentDifficulty(win, source) {
  const valid = (d) => (LEVELS.includes(d) ? d : null);
  if (source === 'scale' && valid(win.__tvScalePracticeState?.difficulty)) return win.__tvScalePracticeState.difficulty;
  if (source === 'import' && valid(win.__tvHomeMidiImportState?.difficulty)) {
    return win.__tvHomeMidiImportState.difficulty;
  }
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
    setStatus(win, 'Best score disabled for this run (custom speed/BPM)');
  }
}

function bindGuard(win, g, id, reason) {
  const el = win.document.getElementById(id);
  if (!el || el.dataset.tvRankGuard) return;
  el.dataset.tvRankGuard = '1';
  const valueOf = () => String((reason === 'bpm' ? clampBpm(el.value) : undefined) ?? el.value).trim();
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

const dropCtx = (win, g) => () => {
  const facts = pieceFacts(win);
  return { facts, level: currentDifficulty(win, facts.source), writeStore: () => writeStore(win, g) };
};

const monotonicMs = (win) => win.performance?.now?.() ?? Date.now();

/** Draws the bar; the dropdown is bound once the bar exists, which may be only after start. */
export function draw(win, g) {
  renderBar(win, g, dropCtx(win, g), monotonicMs(win));
  bindDropdown(win, g, {
    redraw: () => draw(win, g),
    writeStore: () => writeStore(win, g),
    status: (t) => setStatus(win, t),
  });
}

/** `written`: the card's reader (hudReader); each state written since the last tick counts, in order. */
export function gradeTick(win, g, written = () => []) {
  const facts = pieceFacts(win);
  syncContext(g, facts);
  const states = written();
  const hud = readHudState(win.document);
  const onsets = Array.isArray(win.lastSeqStartSecDense) ? win.lastSeqStartSecDense : [];
  const playhead = getCurrentPlayheadSec(win);
  const progress = progressIndex(onsets, playhead);
  const burstBefore = g.run.burstUntil;
  const tickMs = monotonicMs(win);
  for (const state of states.length ? states : [hud].filter(Boolean)) consumeHud(g, state, progress, tickMs);
  if (g.run.burstUntil > tickMs && g.run.burstUntil !== burstBefore) triggerMultiplierPop(win, g);
  const speed = win.document.getElementById('midiSpeed')?.value ?? '1';
  const level = currentDifficulty(win, facts.source);
  if (maybePersistBest(g, facts, { level, speed, final: isFinal(g, onsets, playhead, progress), nowMs: Date.now() })) {
    writeStore(win, g);
  }
  draw(win, g);
}

/** Leaving for Home or Scales ends the run's context; the bar is drawn again after the view has changed. */
function wrapView(win, g, name) {
  wrap(
    win,
    name,
    (next, ...args) => {
      clearContext(g);
      Object.assign(win, {
        __tvCurrentImportedStableHash: '',
        __tvLastCapturedMidiHash: '',
        __tvCurrentRecentTrackIdx: '',
      });
      const out = next(...args);
      draw(win, g);
      return out;
    },
    'piece grade',
  );
}

const grades = new WeakMap();

/** Before another piece loads: the grade forgets the piece it was for and shows so (nothing before the grade starts). */
export function forceClearGradeContext(win) {
  const g = grades.get(win);
  if (!g) return;
  clearContext(g);
  draw(win, g);
}

export function startPieceGrade(win) {
  const g = createGrade(win.localStorage);
  grades.set(win, g);
  bindAll(win, {
    __tvPieceGrade: g,
    __tvPieceGradeForceClearContext: () => forceClearGradeContext(win),
  });
  ensureBar(win);
  for (const [id, reason] of [
    ['midiSpeed', 'speed'],
    ['appBpmInput', 'bpm'],
    ['metroBpm', 'bpm'],
  ]) {
    bindGuard(win, g, id, reason);
  }
  wrapView(win, g, 'showViewerHome');
  wrapView(win, g, 'showViewerScales');
  let observing = false;
  const written = hudReader(win.document);
  const tick = () => {
    attempt('piece grade tick', () => gradeTick(win, g, written));
    // Judgements can come faster than the ticks (a quick passage, a busy machine): each write of the card counts
    // at once, as the pop-ups hear it; the tick's own read then finds nothing new.
    if (!observing) observing = observeCard(win, () => attempt('piece grade tick', () => gradeTick(win, g, written)));
  };
  tick();
  pollWhileAwake(win, tick, TICK_MS);
  return g;
}

/** Calls `onWrite` after each write of the score card; answers false while the card is missing. */
function observeCard(win, onWrite) {
  const doc = win.document;
  const cells = ['tvMidiHudScore', 'tvMidiHudResult', 'tvMidiHudCombo'].map((id) => doc.getElementById(id));
  if (cells.some((cell) => !cell)) return false;
  const observer = new win.MutationObserver(onWrite);
  for (const cell of cells) observer.observe(cell, { childList: true, characterData: true, subtree: true });
  return true;
}
