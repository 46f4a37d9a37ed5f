// The Recents window: the recent pieces while Home is shown, searchable, each with its kind and a favourite star;
// a click loads the piece, "Clear recents" empties the list after a question.
import { byId } from '../core/dom.js';
import { quietTarget } from '../core/awake.js';
import { attempt } from '../core/report.js';
import { askConfirm } from '../core/ask.js';
import { isFavHash, toggleFavoriteFromItem, FAVORITES_EVENT } from './favourites.js';
import { RECENTS_EVENT, RECENTS_KEY } from './recents_list.js';
import {
  attachHeaderDrag,
  bindSearch,
  createDockWindow,
  loadFromDock,
  dockExpanded,
  emptyLine,
  followHome,
  hideDockWindow,
  homeVisible,
  kindBadge,
  scrollZoneTop,
  searchText,
  showWindowOnHome,
  zonePoint,
} from './dock_window.js';
import { setStatus } from '../core/status.js';
import { dockModalIfNeeded } from '../frame/dock.js';

const SOURCES = ['ai', 'import', 'scale'];
const text = (v) => (v === undefined || v === null ? '' : String(v));
const ANCHOR_AT = [0, 50, 150, 350, 900, 1800, 3200];
const ANCHOR_FOR_MS = 6000;
const ANCHOR_MAX_STEPS = 180;

/** The valid stored entries, newest first (equal times keep their order); the window shows every one. */
export function readDockRecents(win) {
  let raw;
  try {
    raw = JSON.parse(win.localStorage.getItem(RECENTS_KEY) ?? '[]');
  } catch {
    return []; // unreadable: nothing listed
  }
  if (!Array.isArray(raw)) return [];
  return raw
    .filter(
      (e) =>
        e &&
        typeof e === 'object' &&
        text(e.name).trim() &&
        (text(e.b64) || text(e.idbKey ?? e.idbkey)) &&
        text(e.hash) &&
        Number(e.len) > 0,
    )
    .map((e, i) => {
      const src = text(e.source || e.kind).toLowerCase();
      return [
        {
          ...e,
          idbKey: text(e.idbKey ?? e.idbkey),
          source: SOURCES.includes(src) ? src : 'import',
          ts: Number(e.ts) || 0,
        },
        i,
      ];
    })
    .sort((a, b) => b[0].ts - a[0].ts || a[1] - b[1])
    .map(([e]) => e);
}

function setStar(star, on) {
  star.textContent = on ? '★' : '☆';
  star.title = on ? 'Remove from favorites' : 'Add to favorites';
  star.setAttribute('aria-label', star.title);
}

function row(win, entry, idx) {
  const doc = win.document;
  const b = doc.createElement('button');
  b.type = 'button';
  b.className = 'tvRecentRow';
  b.setAttribute('data-rec-idx', String(idx));
  const name = doc.createElement('span');
  name.className = 'tvRowName';
  name.textContent = text(entry.name).trim();
  const star = doc.createElement('span');
  star.className = 'tvFavStar';
  star.setAttribute('role', 'button');
  star.setAttribute('data-fav-idx', String(idx));
  star.setAttribute('data-fav-hash', entry.hash);
  setStar(star, isFavHash(win, entry.hash));
  b.append(kindBadge(doc, entry.source), name, star);
  return b;
}

const loadEntry = (win, entry) =>
  loadFromDock(win, entry, { failed: 'Recent error: ', label: 'loading from the Recents window' });

export function renderRecentsDock(win, parts) {
  const all = readDockRecents(win);
  const q = searchText(parts);
  const shown = q ? all.filter((e) => text(e.name).toLowerCase().includes(q)) : all;
  parts.list.tvEntries = shown.map((e) => ({ ...e }));
  if (!all.length) return void parts.list.replaceChildren(emptyLine(win.document, 'No recent tracks.'));
  if (!shown.length) return void parts.list.replaceChildren(emptyLine(win.document, 'No matches.'));
  parts.list.replaceChildren(...shown.map((e, i) => row(win, e, i)));
}

function bindList(win, parts) {
  parts.list.addEventListener('click', (ev) => {
    const r = ev.target.closest?.('.tvRecentRow');
    if (!r) return;
    ev.preventDefault();
    ev.stopPropagation();
    const entry = parts.list.tvEntries?.[Number(r.getAttribute('data-rec-idx'))];
    if (!entry) return;
    const star = ev.target.closest('.tvFavStar');
    if (star) return void setStar(star, toggleFavoriteFromItem(win, entry) && isFavHash(win, entry.hash));
    loadEntry(win, entry);
  });
}

function clearRecents(win, parts) {
  const lang = win.__carnettoLang;
  askConfirm(win, !lang || lang === 'fr' ? 'Confirmer l’effacement des récents ?' : 'Clear recents?', () => {
    attempt('clearing the recents', () => win.localStorage.removeItem(RECENTS_KEY));
    win.dispatchEvent(new win.Event(RECENTS_EVENT));
    renderRecentsDock(win, parts);
    setStatus(win, 'Recents effacés.');
  });
}

export function showRecentsOnHome(win, parts) {
  showWindowOnHome(win, parts.box);
  renderRecentsDock(win, parts);
  dockExpanded(win, parts, (stack, zone) => {
    if (parts.box.parentElement !== stack) {
      const p = zonePoint(zone, 0.2, [10, 40], 0.15, [20, 120]);
      dockModalIfNeeded(win, parts.box, p.x, p.y);
    }
    stack.prepend(parts.box);
  });
  scrollZoneTop(win);
}

/** Keeps the window shown, expanded and first in the stack while start-up code still moves the stack about. */
function anchorAtStart(win, parts) {
  const began = Date.now();
  let steps = 0;
  const step = () => {
    steps += 1;
    if (homeVisible(win)) attempt('recents: start-up anchoring', () => showRecentsOnHome(win, parts));
    if (Date.now() - began < ANCHOR_FOR_MS && steps < ANCHOR_MAX_STEPS) win.requestAnimationFrame(step);
  };
  for (const ms of ANCHOR_AT) win.setTimeout(step, ms);
  const atLoad = () => {
    step();
    win.setTimeout(step, 120);
  };
  if (win.document.readyState === 'complete') atLoad();
  else win.addEventListener('load', atLoad, { once: true });
}

export function installRecentsDock(win) {
  const clear = win.document.createElement('button');
  clear.type = 'button';
  clear.id = 'recentTracksDockClearBtn';
  clear.className = 'tvDockClearLink';
  clear.textContent = 'Clear recents';
  clear.setAttribute('aria-label', 'Clear recents');
  const parts = createDockWindow(win, { id: 'recentTracksDock', title: 'Recents' });
  const bar = win.document.createElement('div');
  bar.className = 'tvDockClearRow';
  bar.append(clear);
  parts.body.prepend(bar);
  clear.addEventListener('click', () => clearRecents(win, parts));
  bindSearch(parts, () => renderRecentsDock(win, parts));
  bindList(win, parts);
  for (const name of [RECENTS_EVENT, FAVORITES_EVENT]) win.addEventListener(name, () => renderRecentsDock(win, parts));
  renderRecentsDock(win, parts);
  const sync = followHome(win, {
    key: 'recents-dock',
    pollMs: 300,
    onShow: () => showRecentsOnHome(win, parts),
    onHide: () => hideDockWindow(parts.box),
  });
  if (typeof win.MutationObserver === 'function') {
    // the Home pictures' fade steps (a quiet decoration inside Home) say nothing about where Home is shown
    const mo = new win.MutationObserver((records) => {
      if (records.some((r) => !quietTarget(r.target))) sync();
    });
    for (const id of ['viewerHome', 'canvasWrap', 'viewerScales', 'midiLoadBtn']) {
      const target = byId(win, id);
      if (target) {
        mo.observe(target, {
          attributes: true,
          attributeFilter: ['style', 'class'],
          childList: true,
          characterData: true,
          subtree: true,
        });
      }
    }
  }
  attachHeaderDrag(win, 'recentTracksDock', 'recentTracksDockHeader', 200, 20);
  anchorAtStart(win, parts);
  return parts;
}
