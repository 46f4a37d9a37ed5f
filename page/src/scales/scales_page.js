// The Scales page: the hero with search and Back, the quick-launch row, the family filters and live pills, and
// the family cards in columns, all drawn anew from the keys of the active map at each render.
import { byId } from '../core/dom.js';
import { call } from '../core/surface.js';
import { activeScaleMap, scaleLibrary } from './library.js';
import { openForRel } from './practice_dialog.js';
import { QUICK_LAUNCH, SCALE_FOLDER_META } from './meta.js';
import {
  buildTree,
  columnCount,
  compactLabel,
  distribute,
  familyMeta,
  familyWeight,
  folderMatches,
  folderOpen,
  fullLabel,
  naturalSort,
  orderFamilies,
  previewScales,
  resolveQuickLaunch,
  typeCount,
} from './catalogue.js';

const EMPTY_TEXT = 'No result for the current search/filter. Try another family or clear the search field.';
const ui = new WeakMap();
export const scaleUi = (win) => {
  if (!ui.has(win)) ui.set(win, { family: 'All' });
  return ui.get(win);
};
const PRIMARY = new Set(['Major Scales', 'Minor Scales', 'Modes']);

function el(win, tag, cls, text) {
  const e = win.document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
}

function scaleButton(win, path, text, cls) {
  const b = el(win, 'button', cls, text);
  b.type = 'button';
  b.title = fullLabel(path.split('/').pop());
  b.dataset.path = path;
  b.addEventListener('click', () => requestScaleLoad(win, path, b));
  return b;
}

/** Every scale button: opens the practice dialog for its scale. */
export function requestScaleLoad(win, path, anchor) {
  openForRel(win, path, anchor);
  return true;
}

function fileButton(win, file, folderName) {
  const text = folderName ? compactLabel(file.name, folderName) : fullLabel(file.name);
  const b = scaleButton(win, file.path, '', 'fileBtn');
  const letter = fullLabel(file.name).charAt(0).toUpperCase();
  if ('ABCDEFG'.includes(letter)) b.classList.add(`note-${letter}`);
  b.append(el(win, 'span', 'fileNote', '♪'), el(win, 'span', 'fileLabel', text));
  return b;
}

function folderEl(win, folder, q, depth, siblings, index, onlyChild) {
  const d = el(win, 'details', 'scaleFolder');
  d.open = folderOpen(q, depth, siblings, index);
  const sum = el(win, 'summary');
  sum.append(el(win, 'span', 'chev', '▸'), el(win, 'span', 'folderName', onlyChild ? 'All keys' : folder.name));
  if (SCALE_FOLDER_META[folder.name]) sum.append(el(win, 'span', 'folderMood', SCALE_FOLDER_META[folder.name]));
  d.append(sum);
  const body = el(win, 'div', 'folderBody');
  const subs = naturalSort([...folder.folders.keys()]);
  subs.forEach((name, i) => {
    const sub = folder.folders.get(name);
    if (folderMatches(sub, q)) body.append(folderEl(win, sub, q, depth + 1, subs.length, i, false));
  });
  const files = folder.files.filter((f) => !q || f.path.toLowerCase().includes(q));
  const grid = el(win, 'div', 'fileGrid');
  for (const f of naturalSort(files.map((x) => x.name)).map((n) => files.find((x) => x.name === n))) {
    grid.append(fileButton(win, f, folder.name));
  }
  if (files.length) body.append(grid);
  d.append(body);
  return d;
}

function familyCard(win, family, q) {
  const meta = familyMeta(family.name);
  const n = typeCount(family);
  const dense = n >= 6 || family.name === 'Advanced Jazz';
  const card = el(win, 'section', 'scaleFamilyCard');
  card.classList.toggle('isPrimaryFamily', PRIMARY.has(family.name));
  card.classList.toggle('isAdvancedJazz', family.name === 'Advanced Jazz');
  card.classList.toggle('isDenseFamily', dense);
  card.style.setProperty('--family-accent', meta.accent);
  card.style.setProperty('--family-accent-soft', meta.soft);
  card.style.setProperty('--family-glow', meta.glow);
  card.dataset.family = family.name;
  const head = el(win, 'div', 'familyHead');
  const text = el(win, 'div', 'familyText');
  text.append(
    el(win, 'h3', 'familyName', family.name),
    el(win, 'div', 'familyMood', meta.mood),
    el(win, 'p', 'familyDesc', meta.description),
  );
  head.append(el(win, 'div', 'familyIcon', meta.icon), text);
  const preview = el(win, 'div', 'familyPreview');
  preview.append(el(win, 'div', 'previewLabel', 'Popular entry points'));
  const types = naturalSort([...family.folders.keys()]);
  if (types.length > 1) {
    const tags = el(win, 'div', 'previewTags');
    for (const t of types.slice(0, family.name === 'Advanced Jazz' ? 3 : dense ? 4 : 5)) {
      tags.append(el(win, 'span', 'previewTag', t));
    }
    preview.append(tags);
  }
  const picks = el(win, 'div', 'previewPicks');
  for (const f of previewScales(family).slice(0, dense ? 3 : 4)) {
    picks.append(scaleButton(win, f.path, fullLabel(f.name), 'quickPick'));
  }
  preview.append(picks);
  card.append(head, preview);
  types.forEach((name, i) => {
    const sub = family.folders.get(name);
    if (folderMatches(sub, q)) card.append(folderEl(win, sub, q, 1, types.length, i, types.length === 1));
  });
  const own = family.files.filter((f) => !q || f.path.toLowerCase().includes(q));
  if (own.length) {
    const grid = el(win, 'div', 'fileGrid');
    for (const f of own) grid.append(fileButton(win, f, ''));
    card.append(grid);
  }
  return { el: card, weight: familyWeight(family) };
}

function quickStart(win, keys, q) {
  const host = byId(win, 'scalesQuickStart');
  if (!host) return;
  const intro = el(win, 'div', 'qsIntro');
  intro.append(
    el(win, 'h3', '', 'Popular entry points'),
    el(
      win,
      'p',
      '',
      'Keep this row for fast practice starts, then use the family filters below to narrow the catalogue.',
    ),
  );
  const launch = el(win, 'div', 'qsLaunch');
  const row = el(win, 'div', 'qsButtons');
  for (const name of QUICK_LAUNCH) {
    const path = resolveQuickLaunch(keys, name);
    if (path) row.append(scaleButton(win, path, fullLabel(path.split('/').pop()), 'quickLaunch'));
  }
  if (q) {
    const clear = el(win, 'button', 'qsClear', 'Clear search');
    clear.type = 'button';
    clear.addEventListener('click', () => {
      const field = byId(win, 'scalesSearch');
      if (field) {
        field.value = '';
        field.focus();
      }
      renderScales(win, '');
    });
    row.append(clear);
  }
  launch.append(el(win, 'h3', '', 'Quick launch'), row);
  host.replaceChildren(intro, launch);
}

function filters(win, families) {
  const host = byId(win, 'scalesFamilyFilters');
  if (!host) return;
  const st = scaleUi(win);
  const btn = (value, text) => {
    const b = el(win, 'button', 'familyFilter', text);
    b.type = 'button';
    b.title = text;
    b.classList.toggle('isActive', st.family === value);
    b.addEventListener('click', () => {
      st.family = value;
      renderScales(win, byId(win, 'scalesSearch')?.value ?? '');
    });
    return b;
  };
  host.replaceChildren(btn('All', 'All families'), ...families.map((f) => btn(f, f)));
}

function pills(win, q) {
  const host = byId(win, 'scalesLiveMeta');
  if (!host) return;
  const list = [];
  if (q) list.push(el(win, 'span', 'livePill', `Search: ${q}`));
  if (scaleUi(win).family !== 'All') list.push(el(win, 'span', 'livePill', `Family: ${scaleUi(win).family}`));
  host.replaceChildren(...list);
  host.style.display = list.length ? '' : 'none';
}

const windowWidth = (win) => Math.max(win.innerWidth || 0, win.document.documentElement?.clientWidth || 0);

/** Draws the page for the query text. */
export function renderScales(win, text) {
  const q = String(text ?? '')
    .trim()
    .toLowerCase();
  const keys = Object.keys(activeScaleMap(win));
  const tree = buildTree(keys);
  const families = orderFamilies([...tree.folders.keys()]);
  quickStart(win, keys, q);
  filters(win, families);
  const chosen = scaleUi(win).family;
  const visible = families.filter((f) => (chosen === 'All' || chosen === f) && folderMatches(tree.folders.get(f), q));
  const grid = byId(win, 'scalesGrid');
  if (grid) {
    const cards = visible.map((f) => familyCard(win, tree.folders.get(f), q));
    const n = Math.max(1, Math.min(columnCount(windowWidth(win)), cards.length));
    grid.style.setProperty('--scale-cols', String(n));
    if (!cards.length) grid.replaceChildren(el(win, 'div', 'scalesEmpty', EMPTY_TEXT));
    else {
      grid.replaceChildren(
        ...distribute(cards, n).map((col) => {
          const c = el(win, 'div', 'scaleCol');
          c.append(...col.map((card) => card.el));
          return c;
        }),
      );
    }
  }
  pills(win, q);
  const count = byId(win, 'scalesCount');
  if (count) {
    count.textContent = '';
    count.style.display = 'none';
  }
}

/** Wires Back, search and the resize re-render once each, then renders with the field's text. */
export function scalesInit(win) {
  const search = byId(win, 'scalesSearch');
  const back = byId(win, 'scalesBackHome');
  if (back && !back.dataset.wired) {
    back.dataset.wired = '1';
    back.addEventListener('click', () => call(win, 'showViewerHome'));
  }
  if (search && !search.dataset.wired) {
    search.dataset.wired = '1';
    search.addEventListener('input', () => renderScales(win, search.value));
  }
  if (!win.__tvScalesResizeWired) {
    win.__tvScalesResizeWired = true;
    let timer = null;
    win.addEventListener('resize', () => {
      win.clearTimeout(timer);
      timer = win.setTimeout(() => renderScales(win, byId(win, 'scalesSearch')?.value ?? ''), 120);
    });
  }
  // Opened before the library has arrived: drawn when it has.
  if (win.__SCALES_LIB_FILES_BY_SAXKEY) renderScales(win, search?.value ?? '');
  else scaleLibrary(win).then(() => renderScales(win, byId(win, 'scalesSearch')?.value ?? ''));
}
