// The batch analysis of a library: the folders that match the panel's target (or every style folder), under the
// library root chosen in the folder dialog, one analysis after another with the progress in the status line.
import { byId } from '../core/dom.js';
import { askConfirm } from '../core/ask.js';
import { report } from '../core/report.js';
import { getUiTargetStyle } from './settings.js';
import { styleBindingKey, targetStyleLabel } from './targets.js';
import { readBatchMemory, readIndex, rememberBatch } from './library_index.js';
import { batchSeed, pickAllStyleFolders, pickMidiLibraryBatchFolders } from './library_pick.js';
import { renderLibraryStatus } from './library_status.js';
import { errorText, runMidiFolderAnalysis, setMidiStyleStatus } from './folder_analysis.js';
import { renderTargetStyleControls } from './panel_render.js';
import { pickFolder } from './host_dialogs.js';

export const FOLDER_DIALOG_TITLE = 'Select MIDI folder to analyze';

const lastSegment = (path) =>
  String(path)
    .replace(/[/\\]+$/, '')
    .split(/[/\\]/)
    .pop();

export function batchFolderPath(root, relDir) {
  const sep = root.includes('\\') ? '\\' : '/';
  const parts = String(relDir).split('/').filter(Boolean);
  return parts.length === 0 ? root : [root.replace(/[/\\]+$/, ''), ...parts].join(sep);
}

function chooseFolders(win, index, target) {
  if (!target.family) {
    const groups = pickAllStyleFolders(index);
    console.info(
      '[MIDI Lead Style] Batch mode: ALL styles =>',
      {
        folders: groups.length,
        midi: groups.reduce((n, g) => n + g.midi_count, 0),
        styles: new Set(groups.map((g) => styleBindingKey(g.target.family, g.target.preset))).size,
      },
      groups.slice(0, 80).map((g) => g.rel_dir),
    );
    return groups;
  }
  const remembered = readBatchMemory(win).by_style[styleBindingKey(target.family, '*')] ?? [];
  const picked = pickMidiLibraryBatchFolders(
    index,
    target,
    batchSeed(byId(win, 'aiSeedInput')?.value, target),
    remembered,
  );
  console.info(
    '[MIDI Lead Style] Matched folders for',
    targetStyleLabel(target),
    { folders: picked.length },
    picked.slice(0, 40).map((f) => f.rel_dir),
  );
  return picked;
}

const askRootMismatch = (win, indexed, chosen) =>
  new Promise((resolve) => {
    askConfirm(
      win,
      `Indexed root is "${indexed}" but selected root is "${chosen}". Continue anyway?`,
      () => resolve(true),
      { okText: 'Continue', forceLang: 'en', onCancel: () => resolve(false) },
    );
  });

async function runFolders(win, index, folders, root, target) {
  const totals = { ok: 0, failed: 0, midi: 0, analyzed: 0, done: [] };
  for (const [i, f] of folders.entries()) {
    const ownTarget = target.family ? target : f.target;
    const style = target.family ? targetStyleLabel(target) : f.target ? targetStyleLabel(f.target) : 'Unknown style';
    const where = f.rel_dir || index.root_name || '(root)';
    setMidiStyleStatus(
      win,
      `Batch analysis ${i + 1}/${folders.length} • ${style} • ${where}${f.midi_count ? ` • ${f.midi_count} MIDI` : ''}`,
    );
    const path = batchFolderPath(root, f.rel_dir);
    try {
      const answer = await runMidiFolderAnalysis(win, path, null, i > 0, ownTarget);
      totals.ok += 1;
      totals.midi += Number(answer.midi_files) || 0;
      totals.analyzed += Number(answer.analyzed_files) || 0;
      totals.done.push(f.rel_dir);
    } catch (error) {
      totals.failed += 1;
      console.warn('Batch MIDI folder analysis failed for', path, errorText(error));
    }
  }
  return totals;
}

function finalText(totals, n, styles) {
  let text = `Batch analysis done • ${totals.ok}/${n} folders`;
  if (styles !== null) text += ` • styles ${styles}`;
  if (totals.failed) text += ` • ${totals.failed} failed`;
  if (totals.midi) text += ` • MIDI ${totals.midi}`;
  if (totals.analyzed) text += ` • analyzed ${totals.analyzed}`;
  if (totals.midi - totals.analyzed > 0) text += ` • skipped ${totals.midi - totals.analyzed}`;
  return text;
}

export async function analyzeMatchedMidiLibraryFoldersBatch(win) {
  const index = readIndex(win);
  if (!index || index.folders.length === 0) {
    setMidiStyleStatus(win, 'No library index yet. Click "Index MIDI library root" first.', true);
    return renderLibraryStatus(win);
  }
  const target = getUiTargetStyle(win);
  const folders = chooseFolders(win, index, target);
  if (folders.length === 0) {
    setMidiStyleStatus(
      win,
      target.family
        ? `No indexed folders matched ${targetStyleLabel(target)}.`
        : 'No style-tagged folders found in the index. Check your folder structure: <Family>/<Substyle>/...',
      true,
    );
    return renderLibraryStatus(win);
  }
  setMidiStyleStatus(
    win,
    target.family
      ? 'Select the same library root folder to analyze matched subfolders…'
      : 'Select the library root folder to analyze ALL style subfolders…',
  );
  let root;
  try {
    root = await pickFolder(win, FOLDER_DIALOG_TITLE);
  } catch (error) {
    return setMidiStyleStatus(win, `Folder picker unavailable for batch analysis. ${errorText(error)}`, true);
  }
  if (!root) return setMidiStyleStatus(win, 'Batch analysis canceled.');
  if (
    index.root_name &&
    index.root_name !== lastSegment(root) &&
    !(await askRootMismatch(win, index.root_name, lastSegment(root)))
  ) {
    return setMidiStyleStatus(win, 'Batch analysis canceled (root mismatch).');
  }
  const totals = await runFolders(win, index, folders, root, target);
  if (target.family) {
    try {
      rememberBatch(win, styleBindingKey(target.family, target.preset), totals.done);
    } catch (error) {
      report('batch memory', error);
    }
  }
  const styles = target.family
    ? null
    : new Set(folders.map((f) => styleBindingKey(f.target.family, f.target.preset))).size;
  setMidiStyleStatus(win, finalText(totals, folders.length, styles), totals.failed > 0);
  renderLibraryStatus(win);
  renderTargetStyleControls(win);
  return totals;
}
