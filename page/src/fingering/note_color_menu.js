// The right-click menu of a note button in the notes grid: rename the button and colour it, its letter or every
// note, optionally also the tiles and the pressed keys. Remembered labels and colours survive grid rebuilds.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import {
  applyPlan,
  cssColourToHex,
  isMenuNoteKey,
  menuLevel,
  menuPosition,
  noteButtonKey,
  noteChoices,
  rgbaOf,
} from './note_colors.js';

/** Per-note key fill colours: note key in upper case -> "#rrggbb". */
export const noteTouchOverrides = {};
let menu = null;

function gridRoots(win) {
  return [byId(win, 'notesBox'), byId(win, 'noteButtonsWrap')].filter(Boolean);
}

function colourButton(el, c) {
  el.style.setProperty('background', rgbaOf(c, 0.55), 'important');
  el.style.setProperty('background-color', rgbaOf(c, 0.55), 'important');
  el.style.setProperty('border-color', rgbaOf(c, 0.95), 'important');
}

function colourLetter(win, letter, c, touch) {
  noteChoices.letterColours.set(letter, c);
  for (const root of gridRoots(win)) {
    for (const el of root.querySelectorAll(`.note-item.note-${letter}`)) colourButton(el, c);
  }
  if (!touch) return;
  for (const target of [win.document.documentElement, win.document.body]) {
    target.style.setProperty(`--note${letter}-bg`, rgbaOf(c, 0.55), 'important');
    target.style.setProperty(`--note${letter}-bd`, rgbaOf(c, 0.95), 'important');
    target.style.setProperty(`--note${letter}-bg-hover`, rgbaOf(c, 0.7), 'important');
  }
  for (const k of Object.keys(noteTouchOverrides)) if (k.startsWith(letter)) delete noteTouchOverrides[k];
}

export function closeMenu() {
  menu?.remove();
  menu = null;
}

function startColour(win, key) {
  const letter = key[0];
  const known = noteChoices.noteColours.get(key) ?? noteChoices.letterColours.get(letter);
  if (known) return known;
  const read = (el) => (el ? win.getComputedStyle(el).getPropertyValue(`--note${letter}-bd`).trim() : '');
  return cssColourToHex(read(win.document.body) || read(win.document.documentElement));
}

function element(doc, tag, props = {}, children = []) {
  const el = Object.assign(doc.createElement(tag), props);
  el.append(...children);
  return el;
}

function check(doc, id, text) {
  return element(doc, 'label', { className: 'ctxCheck' }, [
    element(doc, 'input', { id, type: 'checkbox' }),
    doc.createTextNode(text),
  ]);
}

function buildMenu(win, button, key) {
  const doc = win.document;
  const el = element(doc, 'div', { className: 'note-ctx-menu' }, [
    element(doc, 'div', { className: 'ctxTitle' }, [
      element(doc, 'span', { textContent: key }),
      element(doc, 'button', { id: 'ctxX', type: 'button', textContent: '×' }),
    ]),
    element(doc, 'label', { className: 'ctxRow' }, [
      doc.createTextNode('Rename'),
      element(doc, 'input', { id: 'ctxName', type: 'text', value: button.textContent.trim() || key }),
    ]),
    element(doc, 'label', { className: 'ctxRow' }, [
      doc.createTextNode('Color'),
      element(doc, 'input', { id: 'ctxColor', type: 'color', value: startColour(win, key) }),
    ]),
    check(doc, 'ctxSame', `Apply to all ${key[0]}`),
    check(doc, 'ctxAll', 'Apply to ALL notes'),
    check(doc, 'ctxTouch', 'Apply to Zurizazo (sax keys)'),
    element(doc, 'div', { className: 'ctxButtons' }, [
      element(doc, 'button', { id: 'ctxApply', type: 'button', textContent: 'Apply' }),
      element(doc, 'button', { id: 'ctxCancel', type: 'button', textContent: 'Cancel' }),
    ]),
  ]);
  for (const type of ['pointerdown', 'mousedown']) el.addEventListener(type, (ev) => ev.stopPropagation(), true);
  el.addEventListener('contextmenu', (ev) => ev.preventDefault());
  el.addEventListener('click', (ev) => ev.stopPropagation());
  return el;
}

/** Carries out "Apply" for the note `key` of `button`. */
export function applyChoice(win, button, key, { colour, name, all, sameLetter, touch }) {
  const plan = applyPlan({ key, all, sameLetter, touch });
  for (const letter of plan.letters) colourLetter(win, letter, colour, touch);
  if (plan.clearTouch) for (const k of Object.keys(noteTouchOverrides)) delete noteTouchOverrides[k];
  if (plan.note) {
    noteChoices.noteColours.set(key, colour);
    colourButton(button, colour);
    if (touch) noteTouchOverrides[key.toUpperCase()] = colour;
  }
  button.setAttribute('data-qb-note-original', key);
  if (name) {
    noteChoices.labels.set(key, name);
    button.textContent = name;
  }
}

/** The stacking levels of the elements around `el`: the window it was opened from may float above the menu's own. */
function levelsAround(win, el) {
  const levels = [];
  for (let node = el.parentElement; node; node = node.parentElement) {
    levels.push(Number.parseInt(win.getComputedStyle(node).zIndex, 10));
  }
  return levels;
}

export function openMenu(win, button, key, x, y) {
  closeMenu();
  menu = buildMenu(win, button, key);
  const at = menuPosition(x, y, win.innerWidth, win.innerHeight);
  const zIndex = String(menuLevel(levelsAround(win, button)));
  Object.assign(menu.style, { left: `${at.left}px`, top: `${at.top}px`, zIndex });
  win.document.body.append(menu);
  const $ = (id) => menu.querySelector(`#${id}`);
  $('ctxX').addEventListener('click', closeMenu);
  $('ctxCancel').addEventListener('click', closeMenu);
  $('ctxApply').addEventListener('click', () => {
    attempt('note colour', () =>
      applyChoice(win, button, key, {
        colour: $('ctxColor').value,
        name: $('ctxName').value.trim(),
        all: $('ctxAll').checked,
        sameLetter: $('ctxSame').checked,
        touch: $('ctxTouch').checked,
      }),
    );
    closeMenu();
  });
}

/** Re-applies remembered labels and per-note colours to the buttons of a rebuilt grid. */
export function reapplyChoices(win) {
  for (const root of gridRoots(win)) {
    for (const el of root.querySelectorAll('.note-item')) {
      const key = noteButtonKey(el);
      if (!isMenuNoteKey(key)) continue;
      if (!el.hasAttribute('data-qb-note-original')) el.setAttribute('data-qb-note-original', key);
      const label = noteChoices.labels.get(key);
      if (label && el.textContent !== label) el.textContent = label;
      const colour = noteChoices.noteColours.get(key);
      if (colour) colourButton(el, colour);
    }
  }
}

// In the two-column layout the fingering-only controls are hidden once their cards are in the grid; the notes grid
// is then in the Notes card, and its buttons open the menu there.
function menuAllowed(win, button) {
  if (button.closest('#carnettoPopup.tvFsTwoColMode #fingeringNotesPanel')) return true;
  const only = byId(win, 'carnettoOnlyControls');
  return Boolean(only) && win.getComputedStyle(only).display !== 'none';
}

export function bindNoteColorMenu(win) {
  const doc = win.document;
  doc.addEventListener(
    'contextmenu',
    (ev) => {
      const button = ev.target?.closest?.('.note-item');
      if (!button || !menuAllowed(win, button)) return;
      const key = noteButtonKey(button);
      if (!isMenuNoteKey(key)) return;
      ev.preventDefault();
      ev.stopPropagation();
      openMenu(win, button, key, ev.pageX, ev.pageY);
    },
    true,
  );
  doc.addEventListener(
    'click',
    (ev) => {
      if (menu && !menu.contains(ev.target)) closeMenu();
    },
    true,
  );
  let queued = false;
  const pass = () => {
    if (queued) return;
    queued = true;
    win.requestAnimationFrame(() => {
      queued = false;
      attempt('note labels', () => reapplyChoices(win));
    });
  };
  for (const root of gridRoots(win)) new win.MutationObserver(pass).observe(root, { childList: true, subtree: true });
  attempt('note labels', () => reapplyChoices(win));
}
