// The Scales page's model, built from the keys of the active map: the folder tree, the natural order, labels,
// the search, family weights and their columns, and the preview scales of a family.
import { DEFAULT_FAMILY_META, FAMILY_PRIORITY, PREFERRED_KEYS, SCALE_FAMILY_META } from './meta.js';

const collator = new Intl.Collator(undefined, { sensitivity: 'base', numeric: true });
/** The page's order of names: case and accents ignored, digits as numbers, a space before any letter. */
export const naturalCompare = (a, b) => collator.compare(a, b);
export const naturalSort = (names) => [...names].sort(naturalCompare);

const node = (name, path) => ({ name, path, folders: new Map(), files: [] });

/** Folder tree of the map's keys: every segment but the last a folder; files in map order, with their full path. */
export function buildTree(keys) {
  const root = node('', '');
  for (const key of keys) {
    const parts = String(key).split('/').filter(Boolean);
    if (!parts.length) continue;
    let at = root;
    for (const part of parts.slice(0, -1)) {
      if (!at.folders.has(part)) at.folders.set(part, node(part, at.path ? `${at.path}/${part}` : part));
      at = at.folders.get(part);
    }
    at.files.push({ name: parts.at(-1), path: key });
  }
  return root;
}

export function orderFamilies(names) {
  const known = FAMILY_PRIORITY.filter((f) => names.includes(f));
  return [...known, ...naturalSort(names.filter((f) => !FAMILY_PRIORITY.includes(f)))];
}

export const familyMeta = (family) => SCALE_FAMILY_META[family] ?? DEFAULT_FAMILY_META;
export const fullLabel = (fileName) => String(fileName).replace(/\.midi?$/i, '');

export function compactLabel(fileName, folderName) {
  const full = fullLabel(fileName);
  const suffix = ` ${folderName}`;
  let out = full.toLowerCase().endsWith(suffix.toLowerCase()) ? full.slice(0, -suffix.length) : full;
  if (!out.trim()) out = full.replace(/scale/gi, '').trim();
  return out.trim() ? out.trim() : full;
}

/** Does the folder (or one of its files or sub-folders) contain the query in its lower-case path? */
export function folderMatches(folder, q) {
  if (!q) return true;
  if (folder.path.toLowerCase().includes(q)) return true;
  if (folder.files.some((f) => f.path.toLowerCase().includes(q))) return true;
  return [...folder.folders.values()].some((f) => folderMatches(f, q));
}

export function typeCount(family) {
  if (family.folders.size) return family.folders.size;
  return family.files.length ? 1 : 0;
}

export function familyWeight(family) {
  const n = typeCount(family);
  let w = 3.8 + 1.2 * n + (n >= 5 ? 1 : 0);
  if (family.name === 'Advanced Jazz') w += 1.6;
  if (family.name === 'Chromatic Scale') w -= 0.5;
  return w;
}

/** Column count for a window width: 1 up to 780 px, 2 up to 1260 px, else 3. */
export const columnCount = (width) => (width <= 780 ? 1 : width <= 1260 ? 2 : 3);

/** Cards into columns: the first n in order, each later one to the lightest column (leftmost of equals). */
export function distribute(cards, n) {
  const cols = Array.from({ length: n }, () => ({ weight: 0, cards: [] }));
  cards.forEach((card, i) => {
    const col = i < n ? cols[i] : cols.reduce((best, c) => (c.weight < best.weight ? c : best), cols[0]);
    col.cards.push(card);
    col.weight += card.weight;
  });
  return cols.map((c) => c.cards);
}

/** The family's files folder by folder: its own first, then sub-folders in natural order (files in map order). */
export function familyFiles(folder) {
  const out = [...folder.files];
  for (const name of naturalSort([...folder.folders.keys()])) out.push(...familyFiles(folder.folders.get(name)));
  return out;
}

/** Up to four preview scales: the meta's popular ones, then by preferred root, then the rest in order. */
export function previewScales(family) {
  const files = familyFiles(family);
  const out = [];
  const add = (f) => {
    if (f && out.length < 4 && !out.includes(f)) out.push(f);
  };
  for (const want of familyMeta(family.name).popular) {
    const w = want.toLowerCase();
    add(
      files.find((f) => fullLabel(f.name).toLowerCase() === w) ??
        files.find((f) => fullLabel(f.name).toLowerCase().includes(w)),
    );
  }
  for (const root of PREFERRED_KEYS) {
    if (out.length >= 4) break;
    const r = root.toLowerCase();
    add(
      files.find(
        (f) =>
          !out.includes(f) &&
          (fullLabel(f.name).toLowerCase() === r || fullLabel(f.name).toLowerCase().startsWith(`${r} `)),
      ),
    );
  }
  for (const f of files) add(f);
  return out;
}

/** A quick-launch name resolved among the map's keys: equal full label first, else one that contains it. */
export function resolveQuickLaunch(keys, name) {
  const n = name.toLowerCase();
  const label = (k) => fullLabel(k.split('/').pop()).toLowerCase();
  return keys.find((k) => label(k) === n) ?? keys.find((k) => label(k).includes(n)) ?? null;
}

/** Is a folder open, at `depth` among `siblings` at its place `index`, with the query `q`? */
export function folderOpen(q, depth, siblings, index) {
  if (q) return true;
  if (depth !== 1) return false;
  if (siblings <= 2) return true;
  if (siblings <= 4) return index === 0;
  return false;
}
