// Moving a favourite to another section of the Favourites window by dragging its row onto a drop target (a
// section or a group's header), with a pointer drag or a standard drag and drop carrying the piece's hash.
const START_PX = 8;

const targetAt = (doc, x, y) => doc.elementFromPoint?.(x, y)?.closest?.('.tvFavDropZone[data-drop-group]') ?? null;

function mark(state, target) {
  if (state.target === target) return;
  state.target?.classList.remove('tvFavDropHot');
  state.target = target;
  target?.classList.add('tvFavDropHot');
}

function ghostOf(doc, row) {
  const ghost = row.cloneNode(true);
  ghost.classList.add('tvFavGhost');
  ghost.removeAttribute('id');
  const w = row.getBoundingClientRect().width;
  ghost.style.width = `${Math.min(320, Math.max(180, w))}px`;
  doc.body.append(ghost);
  return ghost;
}

/**
 * Arms a pointer drag from a press on `row`; `move(hash, groupId)` is called on a drop over a target and `ended()`
 * when a drag (not a plain click) finished.
 */
export function armPointerDrag(win, ev, row, { move, ended }) {
  const doc = win.document;
  const hash = row.getAttribute('data-fav-hash');
  const st = { x: ev.clientX, y: ev.clientY, dragging: false, ghost: null, target: null };
  const follow = (e) => {
    if (!st.dragging) {
      if (Math.abs(e.clientX - st.x) + Math.abs(e.clientY - st.y) < START_PX) return;
      st.dragging = true;
      st.ghost = ghostOf(doc, row);
      row.classList.add('tvFavDragging');
    }
    e.preventDefault();
    Object.assign(st.ghost.style, { left: `${e.clientX + 12}px`, top: `${e.clientY + 12}px` });
    mark(st, targetAt(doc, e.clientX, e.clientY));
  };
  const finish = (e) => {
    doc.removeEventListener('pointermove', follow, true);
    doc.removeEventListener('pointerup', finish, true);
    doc.removeEventListener('pointercancel', finish, true);
    row.classList.remove('tvFavDragging');
    if (!st.dragging) return;
    ended();
    const target = e.type === 'pointerup' ? (targetAt(doc, e.clientX, e.clientY) ?? st.target) : null;
    st.ghost?.remove();
    mark(st, null);
    if (target) move(hash, target.getAttribute('data-drop-group') ?? '');
  };
  doc.addEventListener('pointermove', follow, true);
  doc.addEventListener('pointerup', finish, true);
  doc.addEventListener('pointercancel', finish, true);
}

/** Drop targets also take a standard drag and drop whose plain text is a listed piece's hash. */
export function bindDropTargets(list, { has, move }) {
  const zoneOf = (ev) => ev.target.closest?.('.tvFavDropZone[data-drop-group]');
  list.addEventListener('dragover', (ev) => {
    const zone = zoneOf(ev);
    if (!zone) return;
    ev.preventDefault();
    zone.classList.add('tvFavDropHot');
  });
  list.addEventListener('dragleave', (ev) => zoneOf(ev)?.classList.remove('tvFavDropHot'));
  list.addEventListener('drop', (ev) => {
    const zone = zoneOf(ev);
    if (!zone) return;
    ev.preventDefault();
    zone.classList.remove('tvFavDropHot');
    const hash = ev.dataTransfer?.getData('text/plain') ?? '';
    if (has(hash)) move(hash, zone.getAttribute('data-drop-group') ?? '');
  });
}
