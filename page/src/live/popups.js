// Score pop-ups: each judgement on the score card becomes one short pop-up over the highlighted tile, or
// over the best anchor in the window; at most two stay in one layer.
import { LIFE_MS, EXIT_MS, MAX_STACK, buildFxPayload, hudKey, readHudState, stackLayout } from './fx_payload.js';
import { applyPayloadColor } from './fx_color.js';
import { hudReader } from './hud.js';

const BIND_RETRY_MS = 150;
const BIND_TRIES = 82;
const DECORATIONS = [
  'tv-score-fx-halo',
  'tv-score-fx-ring',
  'tv-score-fx-streak is-left',
  'tv-score-fx-streak is-right',
];

function visible(win, el) {
  if (!el?.getBoundingClientRect) return null;
  const r = el.getBoundingClientRect();
  const overlaps = r.right > 0 && r.bottom > 0 && r.left < win.innerWidth && r.top < win.innerHeight;
  return r.width > 0 && r.height > 0 && overlaps ? r : null;
}

function tileBox(win) {
  const doc = win.document;
  const wrap = doc.getElementById('canvasWrap');
  const box = doc.getElementById('seqHighlight');
  if (!box || wrap?.style.display === 'none' || box.style.opacity === '0') return null;
  return visible(win, box) ? box : null;
}

function ensureLayer(doc) {
  let layer = doc.getElementById('tvScoreFxLayer');
  if (!layer) {
    layer = doc.createElement('div');
    layer.id = 'tvScoreFxLayer';
    doc.body.append(layer);
  }
  return layer;
}

function tileLayer(doc, box) {
  let anchor = box.querySelector(':scope > .tv-score-fx-anchor');
  if (!anchor) {
    anchor = doc.createElement('div');
    anchor.className = 'tv-score-fx-anchor';
    box.append(anchor);
  }
  return anchor;
}

const ANCHOR_SELECTORS = [
  '.note-item.active',
  '.note-item.is-active',
  '.note-card.active',
  '.noteCard.active',
  '.seq-note.active',
  '.seq-item.active',
  '.gridNote.active',
  '.tile.active',
  '.overlay-card.active',
  '.viewer-card.active',
  '[data-note].active',
  '[aria-current="true"]',
];
const ANCHOR_IDS = ['overlayCanvas', 'viewerCanvas', 'canvas', 'wrap', 'app', 'viewer', 'notesBox'];

function anchorRect(win) {
  const doc = win.document;
  const tries = [
    ...ANCHOR_SELECTORS.map((s) => doc.querySelector(s)),
    ...ANCHOR_IDS.map((id) => doc.getElementById(id)),
    doc.querySelector('canvas'),
  ];
  for (const el of tries) {
    const r = visible(win, el);
    if (r) return r;
  }
  return null;
}

export function relayStack(layer) {
  const slots = [...layer.querySelectorAll(':scope > .tv-score-fx-slot:not(.is-removing)')];
  while (slots.length > MAX_STACK) slots.shift().remove();
  stackLayout(slots.length).forEach((s, i) => {
    Object.assign(slots[i].style, {
      transform: `translate(-50%, calc(-50% + ${s.offsetPx}px))`,
      zIndex: String(s.z),
      opacity: s.opacity,
    });
  });
}

function removeSlot(win, slot, layer) {
  if (slot.classList.contains('is-removing')) return;
  slot.classList.add('is-exit', 'is-removing');
  relayStack(layer);
  win.setTimeout(() => {
    slot.remove();
    relayStack(layer);
  }, EXIT_MS);
}

function popElement(doc, p) {
  const pop = doc.createElement('div');
  pop.className = `tv-score-fx-pop ${p.cls}`;
  pop.style.setProperty('--fx-tilt', `${(Math.random() * 4 - 2).toFixed(2)}deg`);
  const part = (cls, text) => {
    const el = doc.createElement('div');
    el.className = cls;
    if (text !== undefined) el.textContent = text;
    return el;
  };
  for (const cls of DECORATIONS) pop.append(part(cls));
  const shell = part('tv-score-fx-shell');
  if (p.kicker) shell.append(part('tv-score-fx-kicker', p.kicker));
  if (p.points) shell.append(part('tv-score-fx-score', p.points));
  const main = part('tv-score-fx-main', p.main);
  main.setAttribute('data-text', p.main);
  shell.append(main);
  if (p.sub) shell.append(part('tv-score-fx-sub', p.sub));
  pop.append(shell);
  return pop;
}

export function spawnFx(win, payload) {
  const doc = win.document;
  const slot = doc.createElement('div');
  slot.className = 'tv-score-fx-slot';
  const pop = popElement(doc, payload);
  slot.append(pop);
  const box = tileBox(win);
  let layer;
  let r;
  if (box) {
    layer = tileLayer(doc, box);
    r = box.getBoundingClientRect();
    Object.assign(slot.style, { left: '50%', top: '50%' });
  } else {
    layer = ensureLayer(doc);
    r = anchorRect(win);
    const x = r ? r.left + r.width / 2 : win.innerWidth / 2;
    const y = r ? r.top + r.height / 2 : win.innerHeight * 0.42;
    const cx = Math.min(Math.max(x, 120), Math.max(120, win.innerWidth - 120));
    const cy = Math.min(Math.max(y, 90), Math.max(90, win.innerHeight - 64));
    Object.assign(slot.style, { left: `${cx}px`, top: `${cy}px` });
  }
  applyPayloadColor(win, pop, payload, r);
  layer.append(slot);
  relayStack(layer);
  win.setTimeout(() => removeSlot(win, slot, layer), LIFE_MS);
  return slot;
}

function bindOnce(win) {
  const doc = win.document;
  const state = readHudState(doc);
  const score = doc.getElementById('tvMidiHudScore');
  if (!state || score.dataset.tvFxBound) return Boolean(state);
  score.dataset.tvFxBound = '1';
  ensureLayer(doc);
  let prev = state;
  let lastKey = hudKey(state);
  const written = hudReader(doc);
  const show = (cur) => {
    if (!cur || hudKey(cur) === lastKey) return;
    const payload = buildFxPayload(cur, prev);
    prev = cur;
    lastKey = hudKey(cur);
    if (payload) spawnFx(win, payload);
  };
  // Every state written since the last call, each its own pop-up: several may come before the observer runs.
  const onChange = () => {
    try {
      const states = written();
      for (const cur of states.length ? states : [readHudState(doc)]) show(cur);
    } catch {
      /* a failed pop-up leaves the next judgement to be shown normally */
    }
  };
  const observer = new win.MutationObserver(onChange);
  for (const id of ['tvMidiHudScore', 'tvMidiHudResult', 'tvMidiHudCombo']) {
    observer.observe(doc.getElementById(id), { childList: true, characterData: true, subtree: true });
  }
  win.addEventListener('resize', () => {
    const layer = doc.getElementById('tvScoreFxLayer');
    while (layer && layer.children.length > 6) layer.firstElementChild.remove();
  });
  return true;
}

/** Binds to the score card now or, while it is missing, every 150 ms for about 12 s. */
export function bindScorePopups(win, tries = BIND_TRIES) {
  if (bindOnce(win) || tries <= 1) return;
  win.setTimeout(() => bindScorePopups(win, tries - 1), BIND_RETRY_MS);
}
