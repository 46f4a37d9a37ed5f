// The rows of the main menu's Recents and Favorites submenus, built from the recents list and the favourites with
// their groups as stored.
const text = (v) => (v === undefined || v === null ? '' : String(v)).trim();

function el(doc, tag, cls, content) {
  const e = doc.createElement(tag);
  if (cls) e.className = cls;
  if (content !== undefined) e.textContent = content;
  return e;
}

function itemButton(doc, cls) {
  const b = el(doc, 'button', cls);
  b.type = 'button';
  b.setAttribute('data-tv-menu-item', '1');
  b.setAttribute('role', 'menuitem');
  return b;
}

/** Recents rows (one per entry, in order) or the empty line. */
export function recentRows(doc, entries) {
  if (!entries.length) return [el(doc, 'div', 'tvMenuEmpty', 'No recent MIDI')];
  return entries.map((e, i) => {
    const b = itemButton(doc, 'tvRecentMidiItem');
    b.setAttribute('data-recent-idx', String(i));
    b.setAttribute('data-recent-hash', text(e.hash));
    b.textContent = text(e.name);
    return b;
  });
}

/** The favourites split into ungrouped pieces and the named groups in stored order, with their labels. */
export function favouriteSections(favorites, meta) {
  const groups = (Array.isArray(meta?.groups) ? meta.groups : [])
    .filter((g) => text(g?.id) && text(g?.name))
    .map((g) => ({ id: text(g.id), name: text(g.name), items: [] }));
  const byId = new Map(groups.map((g) => [g.id, g]));
  const itemMeta = meta?.itemMeta && typeof meta.itemMeta === 'object' ? meta.itemMeta : {};
  const ungrouped = [];
  for (const fav of favorites) {
    const im = itemMeta[fav.hash];
    const label = text(im?.displayName) || fav.name;
    const row = { fav, label };
    const group = byId.get(text(im?.groupId));
    if (group) group.items.push(row);
    else ungrouped.push(row);
  }
  return { ungrouped, groups };
}

function favouriteRow(doc, { fav, label }, indent) {
  const b = itemButton(doc, 'tvMenuFavoriteItem');
  b.setAttribute('data-fav-hash', fav.hash);
  const cut = label.includes('/');
  b.textContent = cut ? label.slice(label.lastIndexOf('/') + 1) : label;
  b.style.paddingLeft = `${12 + (indent ? 16 : 0) + (cut ? 12 : 0)}px`;
  return b;
}

/** The Favorites submenu's content. */
export function favouriteRows(doc, favorites, meta) {
  const { ungrouped, groups } = favouriteSections(favorites, meta);
  if (!favorites.length && !(Array.isArray(meta?.groups) && meta.groups.length)) {
    return [el(doc, 'div', 'tvMenuEmpty', 'No favorites')];
  }
  const out = [];
  if (ungrouped.length) {
    out.push(el(doc, 'div', 'tvMenuHeading', 'Favorites'));
    out.push(...ungrouped.map((r) => favouriteRow(doc, r, false)));
  }
  const collapsed = meta?.groupCollapsed && typeof meta.groupCollapsed === 'object' ? meta.groupCollapsed : {};
  for (const g of groups) {
    const closed = Boolean(collapsed[g.id]);
    const head = itemButton(doc, 'tvMenuFavoriteGroup');
    head.setAttribute('data-group-id', g.id);
    head.setAttribute('data-collapsed', closed ? '1' : '0');
    head.append(
      el(doc, 'span', 'tvMenuGroupArrow', closed ? '▸' : '▾'),
      el(doc, 'span', 'tvMenuGroupName', g.name),
      el(doc, 'span', 'tvMenuGroupCount', String(g.items.length)),
    );
    out.push(head);
    if (closed) continue;
    if (!g.items.length) out.push(el(doc, 'div', 'tvMenuEmpty tvMenuGroupEmpty', '(empty)'));
    out.push(...g.items.map((r) => favouriteRow(doc, r, true)));
  }
  return out.length ? out : [el(doc, 'div', 'tvMenuEmpty', 'No favorites')];
}
