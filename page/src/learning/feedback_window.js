// The feedback window: thumbs per aspect in a Quick or Detailed grid, Save into the store, export and reset, and
// its automatic opening at the first stop or pause after a newly generated song was heard.
import { byId } from '../core/dom.js';
import { askConfirm } from '../core/ask.js';
import { setAiStatus } from '../generator/dialog/view.js';
import { hideWindow, quietBackdrop, setMinimized, showWindow } from '../core/window_frame.js';
import { setIcon } from '../frame/icons.js';
import { ASPECT_TO_SEED, exportStoreFile, recordRatings, resetStore } from './store.js';
import { FB_MODE_KEY, FB_TEXTS, SEED_WORDS, groupsFor } from './feedback_groups.js';
import { ensureFeedbackMarkup } from './feedback_markup.js';
import { readKey, writeKey } from './storage.js';
import { initModalDrag } from '../frame/dock_drag.js';
import { isPlaying } from '../playback/player_state.js';

export const POLL_MS = 200;
const states = new WeakMap();

export function feedbackState(win) {
  let s = states.get(win);
  if (!s) {
    s = { wired: false, cfg: null, choices: null, pending: null, prompted: false, seen: false, lastPlaying: false };
    states.set(win, s);
  }
  return s;
}

const modeOf = (win) => (readKey(win, FB_MODE_KEY) === 'advanced' ? 'advanced' : 'simple');

function setEffect(win, html) {
  const el = byId(win, 'aiFbEffect');
  if (!el) return;
  el.innerHTML = html;
  el.style.display = html ? '' : 'none';
}

/** Writes the effect line of one rating; an aspect without a seed, or another value, hides it. */
export function showEffect(win, aspect, value) {
  const word = SEED_WORDS[ASPECT_TO_SEED[aspect]];
  if (!word || (value !== 1 && value !== -1)) return setEffect(win, '');
  setEffect(
    win,
    value === -1
      ? `Future Jam Generator results will try to improve <b>${word}</b>.`
      : `Future Jam Generator results should keep <b>${word}</b> close to this result.`,
  );
}

const gridButtons = (win) => [...(byId(win, 'aiFbGrid')?.querySelectorAll('button[data-aspect]') ?? [])];

function markChoices(win) {
  const choices = feedbackState(win).choices ?? {};
  for (const btn of gridButtons(win)) {
    const c = choices[btn.dataset.aspect];
    btn.classList.toggle('is-active', c !== undefined && Number(btn.dataset.val) === c);
  }
}

function renderGrid(win) {
  const grid = byId(win, 'aiFbGrid');
  if (!grid) return;
  const doc = win.document;
  grid.replaceChildren();
  for (const [heading, rows] of groupsFor(modeOf(win))) {
    const head = doc.createElement('div');
    head.className = 'aiFbGroup';
    head.textContent = heading;
    grid.append(head);
    for (const [label, aspect] of rows) {
      const cell = doc.createElement('div');
      cell.className = 'aiFbRowLabel';
      cell.textContent = label;
      grid.append(cell);
      for (const [icon, title, val] of [
        ['thumbUp', 'Thumbs up', 1],
        ['thumbDown', 'Thumbs down', -1],
      ]) {
        const btn = doc.createElement('button');
        btn.type = 'button';
        btn.className = 'hm-btn aiFbThumb';
        btn.title = title;
        btn.setAttribute('aria-label', `${label}: ${title}`);
        setIcon(btn, icon);
        btn.dataset.aspect = aspect;
        btn.dataset.val = String(val);
        grid.append(btn);
      }
    }
  }
  markChoices(win);
}

function markMode(win) {
  const advanced = modeOf(win) === 'advanced';
  byId(win, 'aiFbModeSimple')?.classList.toggle('is-active', !advanced);
  byId(win, 'aiFbModeAdvanced')?.classList.toggle('is-active', advanced);
}

function rate(win, aspect, value) {
  const s = feedbackState(win);
  s.choices ??= {};
  setEffect(win, '');
  s.choices[aspect] = value;
  markChoices(win);
  showEffect(win, aspect, value);
}

export function closeFeedback(win) {
  const s = feedbackState(win);
  hideWindow(byId(win, 'aiFbModal'));
  quietBackdrop(byId(win, 'aiFbBackdrop'));
  s.cfg = null;
  s.choices = null;
  setEffect(win, '');
}

export function saveFeedback(win) {
  const s = feedbackState(win);
  const rated = s.choices && Object.values(s.choices).some((v) => v === 1 || v === -1);
  if (!s.cfg || !rated) return setEffect(win, FB_TEXTS.nothing);
  recordRatings(win, s.cfg, s.choices);
  clearPendingFeedback(win);
  setEffect(win, FB_TEXTS.saved);
  setAiStatus(win, FB_TEXTS.savedStatus);
}

function resetLearning(win) {
  askConfirm(
    win,
    FB_TEXTS.resetAsk,
    () => {
      resetStore(win);
      feedbackState(win).choices = {};
      markChoices(win);
      setEffect(win, FB_TEXTS.reset);
      setAiStatus(win, FB_TEXTS.resetStatus);
    },
    { okText: 'Reset', forceLang: 'en' },
  );
}

const on = (win, id, fn) => byId(win, id)?.addEventListener('click', fn);

export function initFeedbackUi(win) {
  const s = feedbackState(win);
  if (s.wired) return;
  ensureFeedbackMarkup(win);
  s.wired = true;
  initModalDrag(win, 'aiFbModal', 'aiFbHeader');
  const modal = byId(win, 'aiFbModal');
  const minBtn = byId(win, 'aiFbMinBtn');
  minBtn?.addEventListener('click', () => setMinimized(modal, minBtn, !modal.classList.contains('is-minimized')));
  quietBackdrop(byId(win, 'aiFbBackdrop'));
  byId(win, 'aiFbBackdrop')?.addEventListener('click', () => closeFeedback(win));
  markMode(win);
  renderGrid(win);
  for (const [id, mode] of [
    ['aiFbModeSimple', 'simple'],
    ['aiFbModeAdvanced', 'advanced'],
  ]) {
    on(win, id, () => {
      writeKey(win, FB_MODE_KEY, mode);
      markMode(win);
      renderGrid(win);
    });
  }
  on(win, 'aiFbGrid', (ev) => {
    const btn = ev.target?.closest?.('[data-aspect]');
    const value = Number(btn?.dataset.val);
    if (btn && (value === 1 || value === -1)) rate(win, btn.dataset.aspect, value);
  });
  on(win, 'aiFbClose', () => closeFeedback(win));
  on(win, 'aiFbSave', () => saveFeedback(win));
  on(win, 'aiFbExport', () => exportStoreFile(win));
  on(win, 'aiFbReset', () => resetLearning(win));
}

export function openFeedback(win, cfg) {
  initFeedbackUi(win);
  const s = feedbackState(win);
  s.cfg = cfg;
  s.choices = {};
  markChoices(win);
  quietBackdrop(byId(win, 'aiFbBackdrop'));
  showWindow(byId(win, 'aiFbModal'));
}

export function queueFeedback(win, cfg) {
  Object.assign(feedbackState(win), { pending: cfg, prompted: false, seen: false, lastPlaying: isPlaying(win) });
}

export function clearPendingFeedback(win) {
  Object.assign(feedbackState(win), { pending: null, prompted: false, seen: false, lastPlaying: isPlaying(win) });
}

/** One tick of the automatic opening: opens at the first stop or pause after the queued song was heard. */
export function pollFeedback(win) {
  const s = feedbackState(win);
  if (!s.pending || s.prompted) return;
  const playing = isPlaying(win);
  if (playing) s.seen = true;
  if (s.seen && s.lastPlaying && !playing) {
    s.prompted = true;
    openFeedback(win, s.pending);
  }
  s.lastPlaying = playing;
}
