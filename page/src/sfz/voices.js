// What each voice plays: its source, its program list and program, the warm-up that parses the program, the
// automatic repair of a pack's program, reset and picked folders. Status texts go to the voice's row.
import { hasHostInvoke, hostInvoke } from '../boot/host.js';
import { KINDS, pickDefaultProgram, saveCfg, sameText } from './config.js';
import { normalizePath } from './paths.js';
import { forgetPatch } from './state.js';
import { isPack, packSource, PACKS, sourceFromFiles } from './sources.js';
import { hasPermission, listHandlePrograms, loadHandle, removeHandle } from './handles.js';

const AUTO_TRIES = 12;
const sortPrograms = (list) =>
  list
    .map(normalizePath)
    .filter(Boolean)
    .sort((a, b) => a.localeCompare(b));
const holds = (list, prog) => list.find((p) => sameText(p, prog));

/** deps: win, state, storage, engine (loadPatch), ui (setStatus, setProgOptions, setMode). */
export function createVoices({ win, state, storage, engine, ui }) {
  const cfg = () => state.cfg;
  const save = () => saveCfg(storage, state.cfg);
  const sfzMode = (kind) => cfg()[kind].mode !== 'default';

  async function listPack(source) {
    try {
      const reply = await hostInvoke(win, 'tv_list_sfz', { base: source.base });
      return Array.isArray(reply) ? sortPrograms(reply.filter((p) => typeof p === 'string')) : [];
    } catch {
      /* a failed listing counts as an empty pack */
      return [];
    }
  }

  async function listPrograms(source) {
    if (isPack(source)) return listPack(source);
    if (source?.kind === 'filelist') {
      return sortPrograms([...source.filesByPath.keys()].filter((p) => p.toLowerCase().endsWith('.sfz')));
    }
    return listHandlePrograms(source);
  }

  function setProg(kind, prog) {
    if (cfg()[kind].prog === prog) return;
    cfg()[kind].prog = prog;
    save();
  }

  async function refreshPrograms(kind) {
    const source = state.dirs[kind];
    if (!source) {
      state.progList[kind] = [];
      ui.setProgOptions(kind, [], '');
      return ui.setStatus(kind, 'Idle');
    }
    if (!(await hasPermission(source))) return ui.setStatus(kind, 'No permission');
    ui.setStatus(kind, isPack(source) ? 'Listing' : 'Scanning');
    const list = await listPrograms(source);
    state.progList[kind] = list;
    const stored = cfg()[kind].prog;
    if (isPack(source)) {
      if (list.length === 0) {
        setProg(kind, '');
        ui.setProgOptions(kind, [], '');
        return ui.setStatus(kind, 'No program');
      }
      setProg(kind, holds(list, source.fixedProg) ?? holds(list, stored) ?? pickDefaultProgram(kind, list));
    } else {
      let prog = stored;
      if (kind === 'sax' && (sameText(prog, 'Programs/Keys.sfz') || /piano|keys/.test(prog.toLowerCase()))) prog = '';
      if (prog && list.length > 0 && !list.includes(prog)) prog = '';
      setProg(kind, prog || pickDefaultProgram(kind, list));
    }
    ui.setProgOptions(kind, list, cfg()[kind].prog);
    const ready = sfzMode(kind) && cfg()[kind].prog;
    ui.setStatus(kind, ready ? 'OK' : 'Idle');
    forgetPatch(state, kind);
    if (ready) warmup(kind);
  }

  async function tryAutoProgram(kind) {
    const source = state.dirs[kind];
    if (!isPack(source)) return null;
    if (state.progList[kind].length === 0) state.progList[kind] = await listPack(source);
    const list = state.progList[kind];
    if (list.length === 0) return null;
    const before = cfg()[kind].prog;
    const candidates = [];
    for (const p of [source.fixedProg, pickDefaultProgram(kind, list), ...list]) {
      if (p && !candidates.some((c) => sameText(c, p))) candidates.push(p);
    }
    for (const prog of candidates.slice(0, AUTO_TRIES)) {
      cfg()[kind].prog = prog;
      forgetPatch(state, kind);
      const patch = await engine.loadPatch(kind);
      if (patch) {
        save();
        ui.setProgOptions(kind, list, prog);
        return patch;
      }
    }
    cfg()[kind].prog = before;
    return null;
  }

  async function warmup(kind) {
    state.warmupTok[kind] += 1;
    const tok = state.warmupTok[kind];
    const mine = () => state.warmupTok[kind] === tok;
    const source = state.dirs[kind];
    if (!sfzMode(kind)) return;
    if (!source) return ui.setStatus(kind, 'Choose folder');
    if (!(await hasPermission(source))) return mine() && ui.setStatus(kind, 'No permission');
    ui.setStatus(kind, 'Loading');
    let patch = await engine.loadPatch(kind);
    if (!mine()) return;
    if (!patch && isPack(source)) {
      patch = await tryAutoProgram(kind);
      if (!mine()) return;
    }
    ui.setStatus(kind, patch ? 'Ready' : 'Patch error');
  }

  async function initKind(kind) {
    if (isPack(state.dirs[kind])) {
      await refreshPrograms(kind);
      if (sfzMode(kind) && !cfg()[kind].prog) ui.setStatus(kind, 'No program');
      return;
    }
    state.dirs[kind] = await loadHandle(win, kind);
    await refreshPrograms(kind);
    if (sfzMode(kind) && !state.dirs[kind]) ui.setStatus(kind, 'Choose folder');
  }

  /** Start-up: on the desktop the saxophone, bass and drums voices start on their packs; then each voice in turn. */
  async function init() {
    if (hasHostInvoke(win)) {
      for (const kind of Object.keys(PACKS)) {
        cfg()[kind] = { mode: PACKS[kind].mode, prog: PACKS[kind].fixedProg };
        state.dirs[kind] = packSource(kind);
      }
      save();
    }
    for (const kind of KINDS) ui.setMode(kind, cfg()[kind].mode);
    ui.bind();
    for (const kind of KINDS) await initKind(kind);
  }

  async function resetKind(kind) {
    cfg()[kind] = { mode: 'default', prog: '' };
    save();
    await removeHandle(win, kind);
    state.dirs[kind] = null;
    forgetPatch(state, kind);
    state.warmupTok[kind] += 1;
    ui.setProgOptions(kind, [], '');
    ui.setStatus(kind, 'Idle');
    ui.setMode(kind, 'default');
  }

  async function pickFiles(kind, files) {
    try {
      const source = sourceFromFiles(files);
      if (!source) return ui.setStatus(kind, 'Empty');
      state.dirs[kind] = source;
      state.warmupTok[kind] += 1;
      ui.setStatus(kind, `Picked ${source.filesByPath.size}`);
      await refreshPrograms(kind);
    } catch {
      /* a pick that cannot be read leaves the voice as it was */
      ui.setStatus(kind, 'Pick error');
    }
  }

  return { init, initKind, refreshPrograms, tryAutoProgram, warmup, resetKind, pickFiles, listPrograms, save, sfzMode };
}
