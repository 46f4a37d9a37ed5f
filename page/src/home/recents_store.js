// Recording of every piece that enters the player: its identity, its entry in the recents list and its bytes in
// the byte cache; and the tracking that writes the player's track choice into the current piece's entry.
import { pollWhileAwake } from '../core/awake.js';
import { byId } from '../core/dom.js';
import { report } from '../core/report.js';
import { call } from '../core/surface.js';
import { pieceIdentity } from '../core/file_identity.js';
import { isGeneratedContext, rememberTrackSelection } from '../midifile/memory_api.js';
import { afterPaint } from '../core/startup.js';
import { beforeWindowClose } from '../core/close_tasks.js';
import { diskPutBuf, flushWrites, hostPresent, bytesToBase64, idbPutBuf, whenPageQuiet } from './byte_cache.js';
import { cleanName, normaliseSource, pushRecent, updateRecentByHash } from './recents_list.js';

const INLINE_B64_MAX = 800_000;
const POLL_MS = 250;
const IDLE_WAIT_MS = 1000;
const stores = new WeakMap();

/** The store's memory of one page: the identity it regards as loaded and the track value it last handled. */
export function storeState(win) {
  if (!stores.has(win)) stores.set(win, { current: '', lastTrack: '' });
  return stores.get(win);
}

/** The piece identity of the bytes, or "hasherr:" and random digits when they cannot be read. */
export function hashBuf(bytes) {
  try {
    if (!(bytes instanceof ArrayBuffer || ArrayBuffer.isView(bytes))) throw new TypeError('not bytes');
    return pieceIdentity(
      ArrayBuffer.isView(bytes) ? new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength) : bytes,
    );
  } catch {
    // bytes that cannot be read get an identity of their own, never another piece's
    return `hasherr:${Math.random().toString(36).slice(2)}`;
  }
}

/** Makes `id` the loaded piece for the track tracking, forgetting the last handled track. */
export function setCurrentPiece(win, id) {
  const st = storeState(win);
  st.current = String(id ?? '');
  st.lastTrack = '';
}

/** Lists the piece and stores its bytes under `id`; false when the list refused it. */
function record(win, src, name, bytes, id, trackIdx, trackName, relPath) {
  const len = bytes.byteLength;
  let b64 = '';
  if (hostPresent(win)) diskPutBuf(win, id, bytes);
  else {
    idbPutBuf(win, id, bytes);
    // Base64 takes 4 characters per 3 bytes: a file too large to keep inline is not encoded at all.
    if (4 * Math.ceil(len / 3) <= INLINE_B64_MAX) b64 = bytesToBase64(bytes);
  }
  const idx = trackIdx === null || trackIdx === undefined || trackIdx === '' ? null : Number(trackIdx);
  return pushRecent(win, {
    source: src,
    name: cleanName(name),
    b64,
    idbKey: id,
    hash: id,
    len,
    trackIdx: idx,
    trackName: String(trackName ?? ''),
    relPath: src === 'scale' ? String(relPath ?? '').trim() : '',
  });
}

/** Resolves once the page has shown what it was busy with and has an idle moment (at most a second later). */
function whenShownAndIdle(win) {
  return whenPageQuiet(win).then(
    () =>
      new Promise((resolve) => {
        if (typeof win.requestIdleCallback === 'function') {
          win.requestIdleCallback(() => resolve(), { timeout: IDLE_WAIT_MS });
        } else afterPaint(win).then(resolve);
      }),
  );
}

/** The listing of pieces captured with `later`, in capture order; run at once when the window closes. */
function recordLater(win, job) {
  const st = storeState(win);
  if (!st.waiting) {
    st.waiting = [];
    beforeWindowClose(win, 'recent entries', () => {
      runWaiting(win);
      return flushWrites(win);
    });
  }
  st.waiting.push(job);
  whenShownAndIdle(win).then(() => runWaiting(win));
}

function runWaiting(win) {
  const st = storeState(win);
  for (const job of st.waiting.splice(0)) {
    try {
      job();
    } catch (error) {
      report('recents capture', error);
    }
  }
}

/**
 * Records a piece that entered the player; false (and nothing changed) without bytes or a name. Never throws.
 * With `later` (an import, whose tiles come first), the piece's identity is taken now and its entry and bytes are
 * recorded once the page has shown the import and is idle; a track chosen meanwhile goes into the entry.
 */
export function captureAny(win, source, name, bytes, trackIdx, trackName, relPath, { later = false } = {}) {
  try {
    const src = normaliseSource(source);
    if (!(bytes?.byteLength > 0) || !cleanName(name)) return false;
    const id = hashBuf(bytes);
    setCurrentPiece(win, id);
    win.__tvLastCapturedMidiHash = id;
    if (!later) return record(win, src, name, bytes, id, trackIdx, trackName, relPath);
    recordLater(win, () => {
      if (!record(win, src, name, bytes, id, trackIdx, trackName, relPath)) return;
      const st = storeState(win);
      const picked = selectedTrack(win);
      // A track chosen before the entry was listed: handled then, written now.
      if (st.current === id && picked && st.lastTrack !== '' && st.lastTrack === trackKey(picked)) {
        writeTrack(win, st, picked);
      }
    });
    return true;
  } catch (error) {
    report('recents capture', error);
    return false;
  }
}

function selectedTrack(win) {
  const sel = byId(win, 'midiTrackSelect');
  if (!sel) return null;
  const opt = sel.selectedOptions?.[0] ?? sel.options?.[sel.selectedIndex];
  const n = sel.value === '' ? NaN : Number(sel.value);
  return { idx: Number.isInteger(n) && n >= 0 ? n : null, name: String(opt?.textContent ?? '') };
}

const trackKey = (picked) => (picked.idx === null ? '' : String(picked.idx));

function writeTrack(win, st, picked) {
  if (isGeneratedContext(win) || !st.current) return;
  updateRecentByHash(win, st.current, { trackIdx: picked.idx, trackName: picked.name, ts: Date.now() });
}

/** Writes the selected track into the current piece's entry, once per new choice. */
export function updateTrackStore(win) {
  const picked = selectedTrack(win);
  if (!picked) return;
  const st = storeState(win);
  const key = trackKey(picked);
  if (key === st.lastTrack) return;
  st.lastTrack = key;
  rememberTrackSelection(win);
  writeTrack(win, st, picked);
}

function pollWanted(win) {
  const src = String(win.__tvCurrentMidiSource ?? '');
  return (src === 'import' || src === 'ai') && win.midiOriginalBuf?.byteLength > 0 && win.midiData?.tracks?.length > 0;
}

/** The track-list listener, the 250 ms poll and the file-choice listener, once per page. */
export function startTracking(win) {
  byId(win, 'midiTrackSelect')?.addEventListener('change', () => win.setTimeout(() => updateTrackStore(win), 0));
  pollWhileAwake(
    win,
    () => {
      if (pollWanted(win)) updateTrackStore(win);
    },
    POLL_MS,
  );
  byId(win, 'midiFile')?.addEventListener(
    'change',
    (ev) => {
      call(win, '__tvSetMidiSource', 'import');
      const file = ev.target?.files?.[0];
      if (file) win.currentMidiFileName = file.name;
    },
    { capture: true },
  );
}
