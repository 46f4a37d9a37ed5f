// The player bar's final arrangement: the transpose item after the tempo field and the loop group after the volume
// bar, both in the bar's first row. Each pass is idempotent.
import { byId } from '../core/dom.js';

function transposeItem(win) {
  const select = byId(win, 'midiOctShift');
  return byId(win, 'octShiftTopWrap') ?? select?.closest('#octShiftGroup, .line2Item') ?? null;
}

function relabel(item) {
  const label = item.querySelector('label');
  const text = label && [...label.childNodes].find((n) => n.nodeType === 3 && n.textContent.trim());
  if (text && text.textContent !== 'Transpose ') text.textContent = 'Transpose ';
  for (const el of [label, item.querySelector('select')]) if (el) el.title = 'Manual MIDI transpose';
}

export function arrangePlayerBar(win) {
  const row = win.document.querySelector('#bottomMenu .bottomPlayer');
  if (!row) return;
  const item = transposeItem(win);
  if (item) {
    item.id = 'octShiftTopWrap';
    relabel(item);
    const tempo = row.querySelector('.bpmWrap, label.bpm');
    const after = tempo ?? row.querySelector('.speedMetroRow, .rightGroup')?.lastElementChild;
    if (after && after.nextElementSibling !== item && after !== item) after.after(item);
  }
  const loop = byId(win, 'loopInlineWrap');
  const vol = row.querySelector('.volbar');
  if (loop && vol && vol.nextElementSibling !== loop) vol.after(loop);
  const shift = byId(win, 'shiftLoopTopWrap');
  if (shift) {
    shift.hidden = true;
    shift.setAttribute('aria-hidden', 'true');
  }
}
