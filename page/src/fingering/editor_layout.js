// The Instrument Setup window's card grid, built once: the Notes card gathers the Instrument row, the note naming,
// the sort row and the notes grid; the sequence controls that follow in the body go into a fifth card.
import { byId } from '../core/dom.js';

const CARD_IDS = ['carnettoNoteBlock', 'fingeringPresetPanel', 'fingeringBindingPanel', 'fingeringNotesPanel'];
const built = new WeakSet();

function card(doc, id, title) {
  const el = doc.createElement('div');
  el.id = id;
  el.className = 'tvFsCard';
  const kicker = doc.createElement('div');
  kicker.className = 'tvFsSectionKicker';
  kicker.textContent = title;
  el.append(kicker);
  return el;
}

/** The element before `el` that is not blank text. */
function previousElementOf(el) {
  let node = el?.previousSibling ?? null;
  while (node && node.nodeType === 3 && !node.textContent.trim()) node = node.previousSibling;
  return node && node.nodeType === 1 ? node : null;
}

function instrumentRow(doc) {
  const row = doc.createElement('div');
  row.id = 'fingeringInstrumentInlineRow';
  row.className = 'tvFsRow';
  const label = doc.createElement('label');
  label.htmlFor = 'saxKeyFingeringInline';
  label.textContent = 'Instrument';
  const select = doc.createElement('select');
  select.id = 'saxKeyFingeringInline';
  row.append(label, select);
  return row;
}

/** The label element just before `el` ("Note naming" before its select). */
function labelBefore(el) {
  const prev = previousElementOf(el);
  return prev?.tagName === 'LABEL' ? prev : null;
}

/** Builds the grid once per window body; false when a piece it needs is missing. */
export function buildTwoColumns(win) {
  const doc = win.document;
  const popup = byId(win, 'carnettoPopup');
  const body = popup?.querySelector('.carnetto-body');
  const [noteCard, presetCard, bindingCard, notesCard] = CARD_IDS.map((id) => byId(win, id));
  const naming = byId(win, 'noteNaming');
  const box = byId(win, 'notesBox');
  if (!body || !noteCard || !presetCard || !bindingCard || !notesCard || !naming || !box || built.has(body)) {
    return false;
  }
  built.add(body);
  const grid = doc.createElement('div');
  grid.id = 'carnettoFsMenuGrid';
  body.prepend(grid);
  const sortRow = naming.nextElementSibling;
  notesCard.append(
    instrumentRow(doc),
    ...[labelBefore(naming), naming, sortRow !== box ? sortRow : null, box].filter(Boolean),
  );
  const foot = card(doc, 'carnettoFootBlock', '5. Sequence & MIDI');
  const sequence = byId(win, 'noteSequence');
  if (sequence && body.contains(sequence)) {
    let node = labelBefore(sequence) ?? sequence;
    while (node.parentElement !== body) node = node.parentElement;
    const moved = [];
    for (let n = node; n; n = n.nextSibling) moved.push(n);
    foot.append(...moved);
  }
  grid.append(noteCard, presetCard, bindingCard, notesCard, foot);
  const only = byId(win, 'carnettoOnlyControls');
  if (only) grid.after(only);
  return true;
}

function sameOptions(a, b) {
  if (a.options.length !== b.options.length) return false;
  return [...a.options].every((o, i) => o.value === b.options[i].value && o.text === b.options[i].text);
}

/** The Instrument row takes over the Settings select's options when they changed, and its value when it differs. */
export function refreshInstrumentRow(win) {
  const inline = byId(win, 'saxKeyFingeringInline');
  const settings = byId(win, 'saxKeySettings');
  if (!inline || !settings) return;
  if (!sameOptions(inline, settings)) {
    inline.replaceChildren(...[...settings.options].map((o) => new win.Option(o.text, o.value)));
  }
  if (inline.value !== settings.value) inline.value = settings.value;
}

/** The two selects follow each other; a change of the row goes through Settings, which applies the key. */
export function bindInstrumentRow(win) {
  const inline = byId(win, 'saxKeyFingeringInline');
  const settings = byId(win, 'saxKeySettings');
  if (!inline || !settings || inline.dataset.tvBound) return;
  inline.dataset.tvBound = '1';
  inline.addEventListener('change', () => {
    settings.value = inline.value;
    settings.dispatchEvent(new win.Event('change', { bubbles: true }));
  });
  settings.addEventListener('change', () => refreshInstrumentRow(win));
  refreshInstrumentRow(win);
}
