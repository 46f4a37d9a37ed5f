// Reads one instrument program, with every file it includes, into a flat list of raw regions in reading order.
// Only sections, inherited opcodes and includes matter here; which opcodes make a playable region is regions.js.
// The work is linear in the program's text: a region takes from its global, master and group records only the
// opcodes a playable region is built from, so a group of thousands of opcodes is not copied into every region.
import { canonicalPath, dirOf, normalizePath, resolvePath } from './paths.js';
import { REGION_OPCODES, parseOps, stripComments } from './opcodes.js';

const HEADERS = ['control', 'global', 'master', 'group', 'region'];
// The path starts at a non-blank so that a line which is not an include fails at once rather than by trying every
// split of its blanks.
const INCLUDE = /^#include\s+(?:"([^"]*)"|(\S.*))$/i;
const ANY_HEADER = /<[a-z_]+>/gi;
/** Characters of program text read between two pauses that let the page answer. */
const SLICE_CHARS = 64 * 1024;

/**
 * The state one program load fills, common to every file it includes. `pause()` is awaited after each slice of
 * text (the page passes a zero timer, so a large program does not hold its thread).
 */
export function newParseState({ pause = null } = {}) {
  return {
    regions: [],
    visited: new Set(),
    control: { default_path: '' },
    global: {},
    master: {},
    group: {},
    pause,
    sliceLeft: SLICE_CHARS,
  };
}

/** Counts a line against the slice; true when the slice is over and the parser should pause. */
function sliceOver(state, length) {
  state.sliceLeft -= length + 1;
  if (state.sliceLeft > 0 || !state.pause) return false;
  state.sliceLeft = SLICE_CHARS;
  return true;
}

const BLANK = /\s/g;

/**
 * Reads the opcodes of `text` a slice at a time, handing each slice's opcodes to `take` in text order, with a pause
 * after each slice of a text longer than one: a single line of megabytes does not hold the page either. Slices end
 * at a blank, so no token (and no header token) is cut; a later name still wins, as over the whole text.
 */
async function readOps(state, text, take, { dropHeaders = false } = {}) {
  let start = 0;
  while (start < text.length) {
    BLANK.lastIndex = start + SLICE_CHARS;
    const end = start + SLICE_CHARS < text.length && BLANK.exec(text) ? BLANK.lastIndex - 1 : text.length;
    const slice = text.slice(start, end);
    take(parseOps(dropHeaders ? slice.replace(ANY_HEADER, ' ') : slice));
    start = end;
    if (start < text.length && state.pause) {
      state.sliceLeft = SLICE_CHARS;
      await state.pause();
    }
  }
}

/** The opcodes a new region inherits: a region's own record is built from these, the group's winning. */
function inherited(state, group) {
  const ops = {};
  for (const name of REGION_OPCODES) {
    const value = group[name] ?? state.master[name] ?? state.global[name];
    if (value !== undefined) ops[name] = value;
  }
  return ops;
}

function addControl(state, ops) {
  Object.assign(state.control, ops);
  if ('default_path' in ops) state.control.default_path = normalizePath(ops.default_path);
}

/** The first known header the line holds, with the text after its last occurrence; null for none. */
function headerOf(line) {
  const lower = line.toLowerCase();
  for (const name of HEADERS) {
    const tag = `<${name}>`;
    const at = lower.lastIndexOf(tag);
    if (at >= 0) return { name, rest: line.slice(at + tag.length) };
  }
  return null;
}

/**
 * Reads the file at `relPath` of the source (`readText(rel)` answers its text or nothing) and appends its regions
 * to `state`. A file already read, missing or empty adds nothing; nothing here throws for a bad file.
 */
export async function parseFile(readText, relPath, state, group = state.group) {
  const path = canonicalPath(relPath);
  if (!path || state.visited.has(path.toLowerCase())) return;
  state.visited.add(path.toLowerCase());
  let text;
  try {
    text = await readText(path);
  } catch {
    /* an unreadable file contributes nothing */
    return;
  }
  if (typeof text !== 'string' || text === '') return;
  const dir = dirOf(path);
  const file = { section: null, region: null, group };
  for (const raw of text.replace(/\r\n/g, '\n').split('\n')) {
    if (sliceOver(state, raw.length)) await state.pause();
    const line = stripComments(raw);
    if (!line) continue;
    const include = INCLUDE.exec(line);
    if (include) {
      await parseFile(readText, resolvePath(dir, include[1] ?? include[2].trim()), state, file.group);
      continue;
    }
    const header = headerOf(line);
    if (header) {
      openSection(state, file, header.name, dir);
      // Any other header on the line is a token without opcodes.
      await readOps(state, header.rest, (ops) => addToSection(state, file, ops), { dropHeaders: true });
    } else await readOps(state, line, (ops) => addToSection(state, file, ops));
  }
}

/** Opens a section with no opcodes yet: the header line's opcodes are added to it as any later line's. */
function openSection(state, file, name, dir) {
  file.section = name;
  file.region = null;
  if (name === 'group') {
    file.group = {};
    state.group = file.group;
  } else if (name === 'region') {
    file.region = { ops: inherited(state, file.group), dir, defaultPath: state.control.default_path ?? '' };
    state.regions.push(file.region);
  }
}

function addToSection(state, file, ops) {
  if (Object.keys(ops).length === 0) return;
  const { section } = file;
  if (section === 'control') addControl(state, ops);
  else if (section === 'global' || section === 'master') Object.assign(state[section], ops);
  else if (section === 'group') Object.assign(file.group, ops);
  else if (section === 'region') Object.assign(file.region.ops, ops);
}
