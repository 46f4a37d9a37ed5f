// Reads one instrument program, with every file it includes, into a flat list of raw regions in reading order.
// Only sections, inherited opcodes and includes matter here; which opcodes make a playable region is regions.js.
import { canonicalPath, dirOf, normalizePath, resolvePath } from './paths.js';
import { parseOps, stripComments } from './opcodes.js';

const HEADERS = ['control', 'global', 'master', 'group', 'region'];
const INCLUDE = /^#include\s+(?:"([^"]*)"|(.+))$/i;
const ANY_HEADER = /<[a-z_]+>/gi;

/** The state one program load fills, common to every file it includes. */
export function newParseState() {
  return { regions: [], visited: new Set(), control: { default_path: '' }, global: {}, master: {}, group: {} };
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
    if (at >= 0) return { name, rest: line.slice(at + tag.length).replace(ANY_HEADER, ' ') };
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
    const line = stripComments(raw);
    if (!line) continue;
    const include = INCLUDE.exec(line);
    if (include) {
      await parseFile(readText, resolvePath(dir, include[1] ?? include[2].trim()), state, file.group);
      continue;
    }
    const header = headerOf(line);
    if (header) openSection(state, file, header, dir);
    else addToSection(state, file, parseOps(line));
  }
}

function openSection(state, file, { name, rest }, dir) {
  const ops = parseOps(rest);
  file.section = name;
  file.region = null;
  if (name === 'control') addControl(state, ops);
  else if (name === 'global' || name === 'master') Object.assign(state[name], ops);
  else if (name === 'group') {
    file.group = { ...ops };
    state.group = file.group;
  } else {
    file.region = {
      ops: { ...state.global, ...state.master, ...file.group, ...ops },
      dir,
      defaultPath: state.control.default_path ?? '',
    };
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
