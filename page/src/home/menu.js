// The main menu in the top bar's dropdown: open a file, reopen a recent or favourite piece (submenus), save and
// export, Settings, the tools and Help & Tips.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { closeMenu } from '../frame/top_bar.js';
import { askForSettings } from '../frame/settings_window.js';
import { cleanImportMidiMenuAfterErase, notesInMemory } from '../views/navigation.js';
import { eraseSequence } from '../sequence/clear.js';
import { showViewerHelpTips } from '../help/help_view.js';
import { askConfirm } from '../core/ask.js';
import { getFavorites, FAVORITES_EVENT } from './favourites.js';
import { META_EVENT, META_KEY, readStoredMeta } from './favourites_meta.js';
import { favouriteRows, recentRows } from './menu_lists.js';
import { placeSub } from './menu_place.js';
import { readRecents, RECENTS_EVENT } from './recents_list.js';
import { presentCentred } from './present.js';
import { loadRecentUnified } from './recent_loader.js';
import { setStatus } from '../core/status.js';
import { exportCurrentTrackToMidi } from '../midifile/export_midi.js';

const HIDE_MS = 140;
const ROW_LOCK_MS = 250;
const SUBS = { Recents: 'tvMenuRecentsSub', Favorites: 'tvMenuFavoritesSub', Tools: 'tvMenuToolsSub' };
const CLEAR_FR = 'Confirmer l’effacement de l’enchaînement ?';
const CLEAR_EN = 'Clear the chain sequence?';
const states = new WeakMap();

function state(win) {
  if (!states.has(win)) states.set(win, { recents: [], favs: new Map(), hideTimer: 0, over: new Set() });
  return states.get(win);
}

function item(doc, id, label, sub) {
  const b = doc.createElement('button');
  b.type = 'button';
  b.id = id;
  b.setAttribute('data-tv-menu-item', '1');
  b.setAttribute('role', 'menuitem');
  b.textContent = label;
  if (sub) {
    const arrow = doc.createElement('span');
    arrow.className = 'tvMenuArrow';
    arrow.textContent = '▸';
    b.append(' ', arrow);
    b.setAttribute('aria-haspopup', 'menu');
  }
  return b;
}

function divider(doc) {
  const d = doc.createElement('div');
  d.className = 'tvMenuSectionDivider';
  d.setAttribute('role', 'separator');
  return d;
}

function wrapOf(doc, name, button) {
  const w = doc.createElement('div');
  w.id = `tvMenu${name}Wrap`;
  w.className = 'tvMenuSubWrap';
  w.append(button);
  return w;
}

function panel(doc, id) {
  const p = doc.createElement('div');
  p.id = id;
  p.className = 'tvMenuPanel tvMenuSub';
  p.setAttribute('role', 'menu');
  p.style.display = 'none';
  return p;
}

const subs = (win) =>
  Object.values(SUBS)
    .map((id) => byId(win, id))
    .filter(Boolean);

export function hideSubs(win) {
  win.clearTimeout(state(win).hideTimer);
  for (const s of subs(win)) s.style.display = 'none';
}

/** Closes the whole menu: the dropdown and every submenu. */
export function closeAll(win) {
  closeMenu(win);
  hideSubs(win);
}

function scheduleHide(win) {
  const st = state(win);
  win.clearTimeout(st.hideTimer);
  st.hideTimer = win.setTimeout(() => {
    if (!st.over.size) hideSubs(win);
  }, HIDE_MS);
}

export function renderRecents(win) {
  const sub = byId(win, SUBS.Recents);
  if (!sub) return;
  const st = state(win);
  st.recents = readRecents(win).map((e) => ({ ...e }));
  sub.replaceChildren(...recentRows(win.document, st.recents));
}

export function renderFavourites(win) {
  const sub = byId(win, SUBS.Favorites);
  if (!sub) return;
  const favs = getFavorites(win);
  state(win).favs = new Map(favs.map((f) => [f.hash, { ...f }]));
  sub.replaceChildren(...favouriteRows(win.document, favs, readStoredMeta(win)));
}

function place(win, name) {
  const sub = byId(win, SUBS[name]);
  const btn = byId(win, `tvMenu${name}`);
  if (!sub || !btn) return;
  Object.assign(sub.style, { display: 'block', visibility: 'hidden', position: 'fixed', zIndex: '200001' });
  const r = sub.getBoundingClientRect();
  const at = placeSub(btn.getBoundingClientRect(), r.width, r.height, win.innerWidth, win.innerHeight);
  Object.assign(sub.style, { left: `${at.left}px`, top: `${at.top}px`, visibility: 'visible' });
}

export function openSub(win, name) {
  win.clearTimeout(state(win).hideTimer);
  if (name === 'Recents') renderRecents(win);
  if (name === 'Favorites') renderFavourites(win);
  for (const [n, id] of Object.entries(SUBS)) {
    if (n !== name) {
      const s = byId(win, id);
      if (s) s.style.display = 'none';
    }
  }
  place(win, name);
}

const stop = (ev) => {
  ev.preventDefault();
  ev.stopPropagation();
};

function chooseRecent(win, row) {
  if (Number(row.dataset.lockUntil || 0) > Date.now()) return;
  row.dataset.lockUntil = String(Date.now() + ROW_LOCK_MS);
  let entry = state(win).recents[Number(row.getAttribute('data-recent-idx'))];
  if (!entry || (!entry.b64 && !entry.idbKey)) {
    entry = readRecents(win).find((e) => e.hash === row.getAttribute('data-recent-hash'));
  }
  if (!entry) return void setStatus(win, 'Recent MIDI introuvable.');
  closeAll(win);
  loadRecentUnified(win, entry);
}

function chooseFavourite(win, row) {
  const hash = row.getAttribute('data-fav-hash');
  const entry = state(win).favs.get(hash) ?? getFavorites(win).find((f) => f.hash === hash);
  if (!entry || (!entry.b64 && !entry.idbKey)) return void setStatus(win, 'Favorite MIDI introuvable.');
  if (!notesInMemory(win)) {
    closeAll(win);
    return void loadRecentUnified(win, entry);
  }
  const lang = win.__carnettoLang;
  askConfirm(win, !lang || lang === 'fr' ? CLEAR_FR : CLEAR_EN, () => {
    closeAll(win);
    eraseSequence(win);
    cleanImportMidiMenuAfterErase(win, 'menuFavoriteLoad');
    win.setTimeout(() => loadRecentUnified(win, entry), 60);
  });
}

function toggleGroup(win, head) {
  const id = head.getAttribute('data-group-id');
  const meta = readStoredMeta(win);
  const collapsed =
    meta.groupCollapsed && typeof meta.groupCollapsed === 'object' && !Array.isArray(meta.groupCollapsed)
      ? meta.groupCollapsed
      : {};
  if (collapsed[id]) delete collapsed[id];
  else collapsed[id] = 1;
  meta.groupCollapsed = collapsed;
  attempt('menu: storing a collapsed group', () => win.localStorage.setItem(META_KEY, JSON.stringify(meta)));
  win.dispatchEvent(new win.Event(META_EVENT));
  renderFavourites(win);
}

function bindSubmenuClicks(win) {
  byId(win, SUBS.Recents)?.addEventListener('click', (ev) => {
    const row = ev.target.closest?.('.tvRecentMidiItem');
    stop(ev);
    if (row) chooseRecent(win, row);
  });
  byId(win, SUBS.Favorites)?.addEventListener('click', (ev) => {
    stop(ev);
    const head = ev.target.closest?.('.tvMenuFavoriteGroup');
    if (head) return toggleGroup(win, head);
    const row = ev.target.closest?.('.tvMenuFavoriteItem');
    if (row) chooseFavourite(win, row);
  });
}

function bindHover(win, drop) {
  const st = state(win);
  for (const [name, id] of Object.entries(SUBS)) {
    const wrapEl = byId(win, `tvMenu${name}Wrap`);
    const btn = byId(win, `tvMenu${name}`);
    const sub = byId(win, id);
    const inside = (node) => Boolean(node) && (wrapEl.contains(node) || sub.contains(node));
    for (const el of [wrapEl, sub]) {
      el.addEventListener('pointerenter', () => {
        st.over.add(el);
        win.clearTimeout(st.hideTimer);
      });
      el.addEventListener('pointerleave', (ev) => {
        st.over.delete(el);
        if (!inside(ev.relatedTarget)) scheduleHide(win);
      });
    }
    wrapEl.addEventListener('pointerenter', () => openSub(win, name));
    btn.addEventListener('focus', () => openSub(win, name));
    btn.addEventListener('click', (ev) => {
      stop(ev);
      openSub(win, name);
    });
  }
  for (const b of drop.querySelectorAll(':scope > [data-tv-menu-item]')) {
    b.addEventListener('pointerenter', () => scheduleHide(win));
  }
  win.document.addEventListener(
    'click',
    (ev) => {
      const t = ev.target;
      const btn = byId(win, 'quickStartMenuBtn');
      if ([drop, btn, ...subs(win)].some((el) => el?.contains(t))) return;
      hideSubs(win);
    },
    { capture: true },
  );
  win.document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape') hideSubs(win);
  });
  win.addEventListener('resize', () => {
    for (const [name, id] of Object.entries(SUBS)) if (byId(win, id)?.style.display === 'block') place(win, name);
  });
}

const ACTIONS = {
  tvMenuOpen: (win) => byId(win, 'homeImportMidiBtn')?.click(),
  tvMenuSave: (win) => exportCurrentTrackToMidi(win, {}),
  tvMenuExport: (win) => presentCentred(win, 'exportPrimaryBtn', 'ioModal', 'ioBackdrop', 'ioMinBtn'),
  tvMenuSettings: (win) => {
    askForSettings(win);
    presentCentred(win, 'settingsBtn', 'settingsModal', 'settingsBackdrop', 'settingsMinBtn');
  },
  tvMenuHelp: (win) => showViewerHelpTips(win),
  tvMenuToolMetronome: (win) => presentCentred(win, 'metronomeBtn', 'metroPopup', 'metroBackdrop', 'metroMinBtn'),
  tvMenuToolAI: (win) => byId(win, 'homeAiBackingBtn')?.click(),
  tvMenuToolFingering: (win) => byId(win, 'homeCarnettoBtnQuick')?.click(),
};

function bindActions(win) {
  for (const [id, run] of Object.entries(ACTIONS)) {
    byId(win, id)?.addEventListener('click', (ev) => {
      stop(ev);
      closeAll(win);
      attempt(`menu: ${id}`, () => run(win));
    });
  }
}

/** Replaces the dropdown's content with the main menu, once. */
export function buildMenu(win) {
  const doc = win.document;
  const drop = byId(win, 'quickStartDropdown');
  const btn = byId(win, 'quickStartMenuBtn');
  if (!drop || !btn || byId(win, 'tvMenuOpen')) return;
  const label = btn.querySelector('.qsLabel') ?? btn;
  label.textContent = 'Menu ▾';
  btn.setAttribute('aria-label', 'Menu');
  drop.setAttribute('aria-label', 'Menu');
  drop.replaceChildren(
    item(doc, 'tvMenuOpen', 'Open'),
    wrapOf(doc, 'Recents', item(doc, 'tvMenuRecents', 'Recents', true)),
    wrapOf(doc, 'Favorites', item(doc, 'tvMenuFavorites', 'Favorites', true)),
    item(doc, 'tvMenuSave', 'Save'),
    item(doc, 'tvMenuExport', 'Export'),
    divider(doc),
    item(doc, 'tvMenuSettings', 'Settings'),
    divider(doc),
    wrapOf(doc, 'Tools', item(doc, 'tvMenuTools', 'Tools', true)),
    divider(doc),
    item(doc, 'tvMenuHelp', 'Help & Tips'),
  );
  const tools = panel(doc, SUBS.Tools);
  tools.append(
    item(doc, 'tvMenuToolMetronome', 'Metronome'),
    item(doc, 'tvMenuToolAI', 'Jam Generator'),
    item(doc, 'tvMenuToolFingering', 'Fingering'),
  );
  doc.body.append(panel(doc, SUBS.Recents), panel(doc, SUBS.Favorites), tools);
  bindActions(win);
  bindSubmenuClicks(win);
  bindHover(win, drop);
  btn.addEventListener('click', () =>
    win.setTimeout(() => {
      if (drop.style.display === 'none') hideSubs(win);
    }, 0),
  );
  win.addEventListener(RECENTS_EVENT, () => renderRecents(win));
  for (const name of [FAVORITES_EVENT, META_EVENT]) win.addEventListener(name, () => renderFavourites(win));
  renderRecents(win);
  renderFavourites(win);
}
