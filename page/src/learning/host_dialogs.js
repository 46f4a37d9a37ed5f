// The host's dialogs as the style learning uses them: the native folder dialog and the save dialog, answered with a
// path or null (cancelled); without the host's dialog interface they fail with an error the caller reports.
import { getHost } from '../boot/host.js';

function dialogOf(win, kind) {
  const fn = getHost(win)?.dialog?.[kind];
  if (typeof fn !== 'function') throw new Error(`the host offers no ${kind} dialog`);
  return fn;
}

const firstPath = (answer) => {
  const path = Array.isArray(answer) ? answer[0] : answer;
  return typeof path === 'string' && path !== '' ? path : null;
};

export async function pickFolder(win, title, defaultPath) {
  const options = { title, directory: true, multiple: false };
  if (defaultPath) options.defaultPath = defaultPath;
  return firstPath(await dialogOf(win, 'open')(options));
}

export async function pickSaveFile(win, title, defaultPath, filters) {
  return firstPath(await dialogOf(win, 'save')({ title, defaultPath, filters }));
}
