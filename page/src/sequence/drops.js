// Drops on the page: a dragged note text joins the sequence field, a note dropped on the viewer joins the tiles.
import { byId } from '../core/dom.js';
import { dropNoteOnViewer } from './view.js';

export function bindDrops(win) {
  const text = byId(win, 'noteSequence');
  const accept = (ev) => ev.preventDefault();
  text?.addEventListener('dragenter', accept);
  text?.addEventListener('dragover', accept);
  text?.addEventListener('drop', (ev) => {
    ev.preventDefault();
    const dropped = String(ev.dataTransfer?.getData('text/plain') ?? '').trim();
    if (dropped) text.value = `${text.value.trim()} ${dropped}`.trim();
  });
  const wrap = byId(win, 'canvasWrap');
  const acceptCopy = (ev) => {
    if (!win.sequenceMode) return;
    ev.preventDefault();
    if (ev.dataTransfer) ev.dataTransfer.dropEffect = 'copy';
  };
  wrap?.addEventListener('dragenter', acceptCopy);
  wrap?.addEventListener('dragover', acceptCopy);
  wrap?.addEventListener('drop', (ev) => {
    if (!win.sequenceMode) return;
    ev.preventDefault();
    dropNoteOnViewer(win, ev.dataTransfer?.getData('text/plain'));
  });
}
