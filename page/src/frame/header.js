// The viewer header: the loaded file's name, the meta line and the hiding of the header and the player bar while
// nothing is loaded; refreshed on request and by a watcher that notices changes nobody announced.
import { pollWhileAwake } from '../core/awake.js';
import { call } from '../core/surface.js';
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { syncSetupNeighbours } from './dock.js';
import { EMPTY_STATE_TEXTS, HEADER_TEXT_FALLBACK, headerName, isLoadedName, metaLine } from './header_text.js';
import { getMidiSpeed } from '../core/transport.js';
import { tr } from '../i18n/current.js';
import { textsInEveryLanguage } from '../i18n/translate.js';
import { getSaxKey } from '../core/sax_key.js';

const WATCH_MS = 250;
const WATCHED_INPUTS = ['midiFile', 'midiTrackSelect', 'midiOctShift', 'midiTone', 'midiSpeed'];

function translate(win, key) {
  const text = tr(win, key);
  return typeof text === 'string' && text !== key ? text : HEADER_TEXT_FALLBACK[key];
}

/** "No file" in the page's own words and in each of the 13 languages. */
const EMPTY_TEXTS = [...EMPTY_STATE_TEXTS, ...textsInEveryLanguage('none'), ...textsInEveryLanguage('midi_none_file')];

function chosenFileName(win) {
  return attempt('viewer header', () => byId(win, 'midiFile')?.files?.[0]?.name) || '';
}

function currentName(win) {
  return headerName({
    fileName: chosenFileName(win),
    currentName: win.currentMidiFileName,
    loadedName: win.loadedMidiName,
    labelText: byId(win, 'midiLoadBtn')?.textContent ?? '',
    noneText: translate(win, 'none'),
  });
}

function trackLabel(win) {
  const select = byId(win, 'midiTrackSelect');
  const opt = select && select.value !== '' ? select.options[select.selectedIndex] : null;
  if (!opt) return translate(win, 'dash');
  return opt.textContent || opt.value;
}

export function updateViewerHeader(win) {
  const name = currentName(win);
  const loaded = isLoadedName(name, EMPTY_TEXTS);
  // Typed notes shown without a source keep the header and the player bar, so that they can be played and switched
  // to Play mode; hand entry keeps the player bar only.
  const source = win.__tvCurrentMidiSource ?? '';
  const typed = win.__viewerMode === 'sequence' && source === '';
  const handEntry = win.__viewerMode === 'sequence' && source === 'manual';
  byId(win, 'viewerHeader')?.classList.toggle('headerAutoHidden', !(loaded || typed));
  for (const id of ['bottomMenu', 'bottomLine3']) {
    byId(win, id)?.classList.toggle('playerAutoHidden', !(loaded || typed || handEntry));
  }
  const file = chosenFileName(win);
  if (file) win.currentMidiFileName = file;
  else if (win.currentMidiFileName === undefined) win.currentMidiFileName = '';
  const title = byId(win, 'midiTitle');
  if (title) title.textContent = `${translate(win, 'midi_prefix')}${name}`;
  syncSetupNeighbours(win);
  const meta = byId(win, 'midiMeta');
  if (meta) {
    meta.textContent = metaLine((k) => translate(win, k), {
      track: trackLabel(win),
      transpose: byId(win, 'midiOctShift')?.value,
      key: getSaxKey(win),
      speed: getMidiSpeed(win),
    });
  }
}

function signature(win) {
  const v = (id) => byId(win, id)?.value ?? '';
  const select = byId(win, 'midiTrackSelect');
  const name =
    chosenFileName(win) ||
    [win.currentMidiFileName, win.loadedMidiName, byId(win, 'midiLoadBtn')?.textContent]
      .map((x) => String(x ?? ''))
      .find((x) => x !== '') ||
    '';
  return [
    name.trim(),
    v('midiTrackSelect'),
    select?.options[select.selectedIndex]?.textContent ?? '',
    v('midiOctShift'),
    v('midiTone'),
    v('midiSpeed'),
    getSaxKey(win) ?? '',
    win.__tvCurrentMidiSource ?? '',
    win.__viewerMode ?? '',
  ].join('§');
}

/** Refreshes the header (through its window name, so wrappers run) when what it shows has changed. */
export function startHeaderWatcher(win) {
  let last = '';
  const check = () =>
    attempt('viewer header', () => {
      const now = signature(win);
      if (now === last) return;
      last = now;
      call(win, 'updateViewerHeader');
    });
  check();
  pollWhileAwake(win, check, WATCH_MS);
  win.addEventListener('focus', check);
  win.document.addEventListener('visibilitychange', check);
  const label = byId(win, 'midiLoadBtn');
  if (label) new win.MutationObserver(check).observe(label, { childList: true, subtree: true, characterData: true });
  const refresh = () => call(win, 'updateViewerHeader');
  for (const id of WATCHED_INPUTS) byId(win, id)?.addEventListener('change', refresh);
  win.addEventListener('load', refresh);
  return check;
}
