// The Scale practice dialog (difficulty, loop, Start practice) and the practice hooks the scale loader and the
// view changes call: the speed before practice comes back and the loop goes off when the player leaves scales.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { disableLoopAndRefresh, enableLoopWholeScale } from '../practice/loop.js';
import { DIFF_TO_SPEED, applySpeed, labelOf, practiceState } from './practice_state.js';
import { loadScaleByRelPath } from './scale_loader.js';
import { updateTopScalesBtn } from '../views/navigation.js';

const anchors = new WeakMap();
const isOpen = (win) => byId(win, 'scalePracticeMenu')?.getAttribute('aria-hidden') === 'false';

export function redraw(win) {
  const st = practiceState(win);
  for (const b of win.document.querySelectorAll('#scalePracticeMenu [data-diff]')) {
    const on = b.getAttribute('data-diff') === st.difficulty;
    b.classList.toggle('is-active', on);
    b.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
  const chk = byId(win, 'scaleLoopChk');
  if (chk) chk.checked = st.loop;
  const toggle = byId(win, 'scaleLoopToggle');
  toggle?.classList.toggle('is-on', st.loop);
  toggle?.setAttribute('aria-checked', st.loop ? 'true' : 'false');
  const pill = byId(win, 'scaleLoopPill');
  if (pill) pill.textContent = st.loop ? 'On' : 'Off';
  const name = byId(win, 'scalePracticeScaleName');
  if (name) name.textContent = st.pendingLabel || labelOf(win.__tvLastLoadedScaleName) || 'No scale selected';
  const sub = byId(win, 'scalePracticeScaleSub');
  if (sub) sub.textContent = 'Choose speed and loop, then start this scale.';
  const apply = byId(win, 'scalePracticeApply');
  if (apply) apply.textContent = 'Start practice';
}

function centre(win) {
  const menu = byId(win, 'scalePracticeMenu');
  if (!menu) return;
  Object.assign(menu.style, { position: 'fixed', left: '50%', top: '50%', transform: 'translate(-50%, -50%)' });
}

function setShown(win, shown) {
  for (const id of ['scalePracticeBackdrop', 'scalePracticeMenu']) {
    const el = byId(win, id);
    if (!el) continue;
    el.style.display = shown ? '' : 'none';
    el.setAttribute('aria-hidden', shown ? 'false' : 'true');
  }
}

/** Closes the dialog; unless `keepPending`, the chosen scale is forgotten. */
export function closeDialog(win, keepPending = false) {
  setShown(win, false);
  if (keepPending) return;
  const st = practiceState(win);
  st.pendingRel = '';
  st.pendingLabel = '';
  // Closed with Escape, the dialog leaves the focus on the scale button that opened it, where the next Enter would
  // press that button and open the dialog again.
  const anchor = anchors.get(win);
  if (anchor && anchor === win.document.activeElement) anchor.blur();
}

export function openForRel(win, path, anchor) {
  try {
    const st = practiceState(win);
    st.pendingRel = String(path ?? '');
    st.pendingLabel = labelOf(path);
    setShown(win, true);
    anchors.set(win, anchor ?? null);
    redraw(win);
    centre(win);
    return true;
  } catch {
    return false; // the dialog markup is missing: nothing opens
  }
}

function start(win) {
  const st = practiceState(win);
  closeDialog(win, true);
  loadScaleByRelPath(win, st.pendingRel, { autoplay: true });
}

export function onLoadStart(win) {
  const st = practiceState(win);
  if (!st.active) {
    st.prevSpeed = byId(win, 'midiSpeed')?.value ?? '1';
    st.active = true;
  }
  applySpeed(win, DIFF_TO_SPEED[st.difficulty]);
  redraw(win);
}

export function afterLoaded(win) {
  const st = practiceState(win);
  st.pendingRel = '';
  st.pendingLabel = '';
  applySpeed(win, DIFF_TO_SPEED[st.difficulty]);
  attempt('scale practice loop', () => (st.loop ? enableLoopWholeScale(win) : disableLoopAndRefresh(win)));
  updateTopScalesBtn(win); // the scale now shows in the sequence view: the way back to Scales appears
  redraw(win);
}

export function exitPractice(win) {
  const st = practiceState(win);
  st.loop = true;
  st.pendingRel = '';
  st.pendingLabel = '';
  attempt('scale practice loop', () => disableLoopAndRefresh(win));
  closeDialog(win);
  if (st.active) {
    applySpeed(win, st.prevSpeed ?? '1');
    st.active = false;
    st.prevSpeed = null;
  }
  redraw(win);
}

function flipLoop(win) {
  const chk = byId(win, 'scaleLoopChk');
  if (!chk) return;
  chk.checked = !chk.checked;
  chk.dispatchEvent(new win.Event('change', { bubbles: true }));
}

function wireControls(win) {
  const on = (id, type, fn) => byId(win, id)?.addEventListener(type, fn);
  for (const b of win.document.querySelectorAll('#scalePracticeMenu [data-diff]')) {
    b.addEventListener('click', () => {
      practiceState(win).difficulty = b.getAttribute('data-diff');
      redraw(win);
    });
  }
  on('scaleLoopToggle', 'click', () => flipLoop(win));
  on('scaleLoopToggle', 'keydown', (e) => {
    if (e.key !== ' ' && e.key !== 'Enter') return;
    flipLoop(win);
    if (e.key === ' ') e.preventDefault();
  });
  on('scaleLoopChk', 'change', (e) => {
    practiceState(win).loop = Boolean(e.target.checked);
    redraw(win);
  });
  on('scalePracticeApply', 'click', () => start(win));
  on('scalePracticeClose', 'click', () => closeDialog(win));
  on('scalePracticeBackdrop', 'click', () => closeDialog(win));
}

function wireDocument(win) {
  win.document.addEventListener('click', (e) => {
    if (!isOpen(win)) return;
    const menu = byId(win, 'scalePracticeMenu');
    const anchor = anchors.get(win);
    if (menu?.contains(e.target) || (anchor && anchor.contains?.(e.target))) return;
    closeDialog(win);
  });
  win.document.addEventListener('keydown', (e) => {
    if (!isOpen(win)) return;
    if (e.key === 'Escape') closeDialog(win);
    else if (e.key === 'Enter') {
      e.preventDefault();
      start(win);
    }
  });
  for (const type of ['resize', 'scroll']) {
    win.addEventListener(type, () => {
      if (isOpen(win)) centre(win);
    });
  }
}

/** Moves the dialog to the end of the body, draws it and wires it, once per page. */
export function setUpDialog(win) {
  const body = win.document.body;
  for (const id of ['scalePracticeBackdrop', 'scalePracticeMenu']) {
    const el = byId(win, id);
    if (el) body.appendChild(el);
  }
  redraw(win);
  if (win.__tvScalePracticeDocWired) return;
  win.__tvScalePracticeDocWired = true;
  wireControls(win);
  wireDocument(win);
}
