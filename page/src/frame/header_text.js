// The viewer header's texts, worked out from plain values: the file name, whether a file is loaded, and the meta
// line (track, transpose, saxophone, speed).

/** Labels that say "no file" in some language; never taken as a loaded file's name. */
export const EMPTY_STATE_TEXTS = ['aucun', 'none', 'no file', 'no midi file', 'aucun fichier midi'];

/** The English texts used while the page has no translation layer. */
export const HEADER_TEXT_FALLBACK = Object.freeze({
  midi_prefix: 'MIDI: ',
  none: 'None',
  dash: '—',
  meta_track: 'Track',
  meta_shift: 'Transpose',
  meta_speed: 'Speed',
});

/** The shown name: the chosen file's, else the first non-empty remembered name unless it is an empty-state label. */
export function headerName({ fileName, currentName, loadedName, labelText, noneText }) {
  if (fileName) return fileName;
  const fallback = [currentName, loadedName, labelText].map((v) => String(v ?? '')).find((v) => v !== '') ?? '';
  if (fallback.trim() === '' || fallback.toLowerCase().includes('aucun fichier')) return noneText;
  return fallback;
}

export function isLoadedName(name, emptyTexts) {
  const n = String(name ?? '')
    .trim()
    .toLowerCase();
  return n !== '' && !emptyTexts.some((t) => String(t).toLowerCase() === n);
}

export function formatTranspose(raw) {
  if (raw === undefined || raw === null) return '0';
  const n = Number.parseInt(raw, 10);
  if (Number.isNaN(n)) return String(raw);
  return n > 0 ? `+${n}` : String(n);
}

export function formatSpeed(speed) {
  const fixed = Number(speed).toFixed(2);
  return fixed.endsWith('.00') ? fixed.slice(0, -3) : fixed;
}

export function saxLabel(key) {
  return { tenor: 'Tenor', soprano: 'Soprano', baritone: 'Baritone' }[key] ?? 'Alto';
}

/** "Track: — | Transpose: +3 | Sax: Tenor | Speed: x0.50", in the words of `t`. */
export function metaLine(t, { track, transpose, key, speed }) {
  return `${t('meta_track')}: ${track} | ${t('meta_shift')}: ${formatTranspose(transpose)} | Sax: ${saxLabel(key)} | ${t('meta_speed')}: x${formatSpeed(speed)}`;
}
