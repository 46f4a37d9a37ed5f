// Which indexed folders a batch analyses: those that match a target style (a sample of at most 12 for any
// substyle, every substyle root for one substyle), or every style-tagged substyle root of the library.
import { fnv1a } from '../generator/primitives.js';
import { compareText } from './library_index.js';
import { inferStyleTagFromRelDir } from './library_tags.js';
import { wordsOf } from './library_words.js';

const MAX_SAMPLE = 12;
const MAX_SAMPLE_MIDI = 2200;
const MAX_ROOTS = 64;
const low = (v) => String(v ?? '').toLowerCase();

export function folderMatchesTarget(folder, family, preset) {
  const fam = low(family);
  const relDir = low(folder.rel_dir);
  const tokens = (folder.tokens ?? []).map(low);
  const tagFamily = low(folder.tags?.family);
  const familyOk = tagFamily ? tagFamily === fam : tokens.includes(fam) || relDir.includes(fam);
  if (!familyOk) return false;
  const pre = low(preset);
  if (pre === '' || pre === '*') return true;
  const tagPreset = low(folder.tags?.preset);
  if (tagPreset && (tagPreset === pre || tagPreset.includes(pre) || pre.includes(tagPreset))) return true;
  if (tokens.includes(pre)) return true;
  return wordsOf(preset).every((w) => tokens.includes(w) || relDir.includes(w));
}

/** The number a batch draws its sample with: the manual random-start box, else the target's hash. */
export function batchSeed(seedText, target) {
  const t = String(seedText ?? '').trim();
  if (t === '') return fnv1a(`${target.family}|${target.preset}`);
  const v = Number(t);
  return Number.isFinite(v) ? Math.trunc(v) >>> 0 : fnv1a(t);
}

const segments = (relDir) => String(relDir).split('/').filter(Boolean);
const substyleRoot = (relDir) => segments(relDir).slice(0, 2).join('/');

function groupByRoot(folders, minSegments) {
  const groups = new Map();
  for (const f of folders) {
    if (segments(f.rel_dir).length < minSegments) continue;
    const root = substyleRoot(f.rel_dir);
    const g = groups.get(root);
    if (g) g.midi_count += f.midi_count;
    else {
      groups.set(root, {
        rel_dir: root,
        folder_name: segments(root).pop(),
        midi_count: f.midi_count,
        tags: f.tags,
        tokens: f.tokens,
      });
    }
  }
  return [...groups.values()];
}

function sampleAnySubstyle(matched, seed, remembered) {
  const scored = matched.map((f) => {
    const c = Math.max(1, f.midi_count);
    const h = fnv1a(`tvBatch|${seed}|${f.rel_dir}`);
    const score =
      (h % 1000000) / 1000000 + Math.min(0.35, Math.log2(c + 1) * 0.05) - (remembered.includes(f.rel_dir) ? 1.25 : 0);
    return { f, score };
  });
  scored.sort((a, b) => b.score - a.score);
  const taken = [];
  let total = 0;
  for (const { f } of scored) {
    if (taken.length >= MAX_SAMPLE) break;
    const c = Math.max(1, f.midi_count);
    if (taken.length > 0 && total + c > MAX_SAMPLE_MIDI) continue;
    taken.push(f);
    total += c;
  }
  return taken.length > 0 ? taken : scored.slice(0, 1).map((s) => s.f);
}

/** Folders for one target; `remembered` lists the rel_dirs the last batches of family|* analysed. */
export function pickMidiLibraryBatchFolders(index, target, seed, remembered = []) {
  const matched = (index?.folders ?? []).filter((f) => folderMatchesTarget(f, target.family, target.preset));
  if (matched.length === 0) return [];
  if (target.preset && target.preset !== '*') {
    return groupByRoot(matched, 1)
      .sort((a, b) => compareText(a.rel_dir, b.rel_dir))
      .slice(0, MAX_ROOTS);
  }
  return sampleAnySubstyle(matched, seed, remembered);
}

/** Every style-tagged substyle root of the library, each with its own target style. */
export function pickAllStyleFolders(index) {
  const groups = groupByRoot(index?.folders ?? [], 2)
    .map((g) => {
      const tag = inferStyleTagFromRelDir(g.rel_dir);
      return {
        ...g,
        tags: { family: tag.family, preset: tag.preset },
        tokens: tag.tokens.slice(0, 48),
        target: { family: tag.family, preset: tag.preset || '*' },
      };
    })
    .filter((g) => g.target.family);
  return groups.sort(
    (a, b) =>
      compareText(a.target.family, b.target.family) ||
      compareText(a.target.preset, b.target.preset) ||
      compareText(a.rel_dir, b.rel_dir),
  );
}
