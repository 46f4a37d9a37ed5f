// Recording of every piece that enters the player: its identity, its entry in the recents list and its bytes in
// the byte cache; and the tracking that writes the player's track choice into the current piece's entry.
import { pollWhileAwake } from '../core/awake.js';
import { byId } from '../core/dom.js';
import { report } from '../core/report.js';
import { call } from '../core/surface.js';
import { pieceIdentity } from '../midifile/identity.js';
import { isGeneratedContext, rememberTrackSelection } from '../midifile/memory_api.js';
import { diskPutBuf, hostPresent, bytesToBase64, idbPutBuf } from './byte_cache.js';
import { cleanName, normaliseSource, pushRecent, updateRecentByHash } from './recents_list.js';

const INLINE_B64_MAX = 800_000;
const POLL_MS = 250;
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
    return pieceIdentity(ArrayBuffer.isView(bytes) ? new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength) : bytes);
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

/** Records a piece that entered the player; false (and nothing changed) without bytes or a name. Never throws. */
export function captureAny(win, source, name, bytes, trackIdx, trackName, relPath) {
  try {
    const src = normaliseSource(source);
    const len = bytes?.byteLength ?? 0;
    if (!len || !cleanName(name)) return false;
    const id = hashBuf(bytes);
    setCurrentPiece(win, id);
    win.__tvLastCapturedMidiHash = id;
    let b64 = '';
    if (hostPresent(win)) diskPutBuf(win, id, bytes);
    else {
      idbPutBuf(win, id, bytes);
      // Base64 takes 4 characters per 3 bytes: a file too large to keep inline is not encoded at all.
      if (4 * Math.ceil(len / 3) <= INLINE_B64_MAX) b64 = bytesToBase64(bytes);
    }
    const idx = trackIdx === null || trackIdx === undefined || trackIdx === '' ? null : Number(trackIdx);
    return pushRecent(win, { source: src, name: cleanName(name), b64, idbKey: id, hash: id, len, trackIdx: idx,
      trackName: String(trackName ?? ''), relPath: src === 'scale' ? String(relPath ?? '').trim() : '' });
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

/** Writes the selected track into the current piece's entry, once per new choice. */
export function updateTrackStore(win) {
  const picked = selectedTrack(win);
  if (!picked) return;
  const st = storeState(win);
  const key = picked.idx === null ? '' : String(picked.idx);
  if (key === st.lastTrack) return;
  st.lastTrack = key;
  rememberTrackSelection(win);
  if (isGeneratedContext(win) || !st.current) return;
  updateRecentByHash(win, st.current, { trackIdx: picked.idx, trackName: picked.name, ts: Date.now() });
}

function pollWanted(win) {
  const src = String(win.__tvCurrentMidiSource ?? '');
  return (src === 'import' || src === 'ai') && win.midiOriginalBuf?.byteLength > 0 && win.midiData?.tracks?.length > 0;
}

/** The track-list listener, the 250 ms poll and the file-choice listener, once per page. */
export function startTracking(win) {
  byId(win, 'midiTrackSelect')?.addEventListener('change', () => win.setTimeout(() => updateTrackStore(win), 0));
  pollWhileAwake(win, () => { if (pollWanted(win)) updateTrackStore(win); }, POLL_MS);
  byId(win, 'midiFile')?.addEventListener('change', (ev) => {
    call(win, '__tvSetMidiSource', 'import');
    const file = ev.target?.files?.[0];
    if (file) win.currentMidiFileName = file.name;
  }, { capture: true });
}
