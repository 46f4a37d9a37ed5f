// Who the piece on screen is: source, name, label, track, import id and notes digest, and from them the
// store key, the older scope key and the signature of the piece.
import { itemNoteFacts } from './scorer_math.js';
import { notesDigest } from './grade_math.js';
import { pieceIdentity } from '../core/file_identity.js';

const SEP = '§';
const NO_FILE_LABELS = new Set(['aucun', 'none', 'no file', 'no midi file', 'aucun fichier midi']);
const trim = (v) => String(v ?? '').trim();
const bufferIds = new WeakMap();

function bufferIdentity(buf) {
  if (!buf || typeof buf !== 'object') return '';
  if (!bufferIds.has(buf)) bufferIds.set(buf, trim(pieceIdentity(buf)));
  return bufferIds.get(buf);
}
const stripMid = (s) => s.replace(/\.midi?$/i, '');

function pieceName(win, source) {
  const doc = win.document;
  const scale = source === 'scale' ? trim(win.__tvLastLoadedScalePath) : trim(win.__tvLastLoadedScaleName);
  if (scale) return scale;
  const file = trim(doc.getElementById('midiFile')?.files?.[0]?.name);
  if (file) return file;
  const label = trim(doc.getElementById('midiLoadBtn')?.textContent);
  if (label && !NO_FILE_LABELS.has(label.toLowerCase())) return label;
  return trim(win.currentMidiFileName) || trim(win.loadedMidiName);
}

const itemText = (it) => String((it && typeof it === 'object' ? it.note : it) ?? '');

/** The scorable names and digest of an item list, by list: the grade asks for them on every tick, and an edit changes
 * the list in place, so a kept answer holds only while every item still has the note text it was made from. */
const scorables = new WeakMap();

function sameTexts(texts, items) {
  if (texts.length !== items.length) return false;
  for (let i = 0; i < items.length; i += 1) if (texts[i] !== itemText(items[i])) return false;
  return true;
}

function scorableFacts(items) {
  const kept = scorables.get(items);
  if (kept && sameTexts(kept.texts, items)) return kept;
  const texts = items.map(itemText);
  const names = [];
  for (const it of items) {
    const { key, midi } = itemNoteFacts(it);
    if (midi !== null) names.push(key);
  }
  const facts = { texts, names, digest: notesDigest(names) };
  scorables.set(items, facts);
  return facts;
}

const shownItems = (win) => (Array.isArray(win.lastSeqItems) ? win.lastSeqItems : []);

/** The scorable note names of the shown sequence. */
export function scorableNotes(win) {
  return [...scorableFacts(shownItems(win)).names];
}

export function pieceFacts(win) {
  const doc = win.document;
  const source = trim(win.__tvCurrentMidiSource).toLowerCase();
  const name = pieceName(win, source);
  const scalePath = trim(win.__tvLastLoadedScalePath);
  const label =
    source === 'scale'
      ? stripMid(trim(win.__tvLastLoadedScaleName) || scalePath.split('/').pop() || '')
      : stripMid(name);
  const select = doc.getElementById('midiTrackSelect');
  const trackKey = select ? `${select.value}|${trim(select.selectedOptions?.[0]?.textContent)}` : '';
  const recent = win.__tvCurrentRecentTrackIdx;
  const trackValue =
    trim(select?.value) ||
    ((source === 'import' || source === 'ai') && typeof recent === 'number' && recent >= 0 ? String(recent) : '');
  const importId =
    trim(win.__tvCurrentImportedStableHash) ||
    trim(win.__tvLastCapturedMidiHash) ||
    bufferIdentity(win.midiOriginalBuf);
  const { names: notes, digest } = scorableFacts(shownItems(win));
  return {
    view: win.__viewerMode,
    source,
    name,
    label,
    scalePath,
    trackKey,
    trackValue,
    importId,
    notes,
    digest,
    bufLen: win.midiOriginalBuf?.byteLength ?? 0,
  };
}

export function scopeKey(f) {
  if (f.view !== 'sequence') return '';
  if (f.source === 'import') {
    if (!f.importId && !f.name && !f.trackValue && !f.digest && !f.bufLen) return '';
    return ['scope', 'import', f.importId || `name:${f.name || f.label}`, `track:${f.trackValue}`].join(SEP);
  }
  const parts = [f.source, f.name, f.label, f.scalePath, f.trackKey, f.digest, f.notes.length, f.bufLen];
  if (parts.every((p) => !p)) return '';
  return [
    'scope',
    f.source,
    f.name,
    f.label,
    f.scalePath,
    f.trackKey,
    `digest:${f.digest}`,
    `notes:${f.notes.length}`,
    `buf:${f.bufLen}`,
  ].join(SEP);
}

export function pieceKey(f) {
  if (f.view !== 'sequence') return '';
  if (f.source === 'import' || f.source === 'ai') {
    const id = f.importId || (f.label ? `label:${f.label}` : f.name ? `label:${f.name}` : '');
    if (!id && !f.trackValue) return '';
    return ['piece', 'import', id, `track:${f.trackValue}`].join(SEP);
  }
  if (f.source === 'scale') {
    if (!f.scalePath && !f.trackValue) return '';
    return ['piece', 'scale', f.scalePath || f.label || f.name, `track:${f.trackValue}`].join(SEP);
  }
  return scopeKey(f);
}

export function pieceSignature(f) {
  if (f.view !== 'sequence' || !f.notes.length) return '';
  const first = f.notes.slice(0, 4).join(',');
  const last = f.notes.slice(-4).join(',');
  if (f.source === 'import') {
    return [f.source, f.importId || f.name || f.label, f.trackValue, f.notes.length, f.digest, first, last].join(SEP);
  }
  return [f.source, f.name, f.label, f.scalePath, f.trackKey, f.notes.length, f.digest, first, last].join(SEP);
}
