// The action menu of the Favourites window: a small floating list beside the pointer or below a button, one open
// at a time, closed by a choice, a press outside, Escape or a render.
const MENU_W = 190;
const EDGE = 8;
const menus = new WeakMap();

/**
 * Where the menu of `count` actions opens: at the pointer ({x, y}) or under a button ({left, right, top, bottom}),
 * kept inside the window and opened upwards when it would pass the bottom.
 */
export function placeActionMenu(anchor, count, viewW, viewH) {
  const h = 12 + 34 * count;
  const atPointer = 'x' in anchor;
  let left = atPointer ? anchor.x + 4 : anchor.right - MENU_W;
  let top = atPointer ? anchor.y + 4 : anchor.bottom + 6;
  left = Math.min(Math.max(left, EDGE), viewW - EDGE - MENU_W);
  if (top + h > viewH - EDGE) top = Math.max(EDGE, atPointer ? anchor.y - h - 4 : anchor.top - 6 - h);
  return { left, top };
}

export function closeActionMenu(win) {
  const open = menus.get(win);
  if (!open) return;
  menus.delete(win);
  open.menu.remove();
  win.document.removeEventListener('pointerdown', open.outside, true);
  win.document.removeEventListener('keydown', open.escape, true);
}

/** Opens the menu of `actions` ([{label, danger, run}]) at `anchor`. */
export function openActionMenu(win, anchor, actions) {
  closeActionMenu(win);
  const doc = win.document;
  const menu = doc.createElement('div');
  menu.className = 'tvFavCtxMenu';
  menu.setAttribute('role', 'menu');
  for (const a of actions) {
    const b = doc.createElement('button');
    b.type = 'button';
    b.className = `tvFavCtxItem${a.danger ? ' is-danger' : ''}`;
    b.setAttribute('role', 'menuitem');
    b.textContent = a.label;
    b.addEventListener('click', (ev) => {
      ev.preventDefault();
      ev.stopPropagation();
      closeActionMenu(win);
      a.run();
    });
    menu.append(b);
  }
  const at = placeActionMenu(anchor, actions.length, win.innerWidth, win.innerHeight);
  Object.assign(menu.style, { left: `${at.left}px`, top: `${at.top}px` });
  menu.addEventListener('pointerdown', (ev) => ev.stopPropagation());
  doc.body.append(menu);
  const outside = (ev) => {
    if (!menu.contains(ev.target)) closeActionMenu(win);
  };
  const escape = (ev) => {
    if (ev.key === 'Escape') closeActionMenu(win);
  };
  doc.addEventListener('pointerdown', outside, true);
  doc.addEventListener('keydown', escape, true);
  menus.set(win, { menu, outside, escape });
}

export const buttonAnchor = (btn) => btn.getBoundingClientRect();
