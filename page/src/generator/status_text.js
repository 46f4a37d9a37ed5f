// The dialog's status text of a built song (HTML: values in bold, one line per <br>).
import { prettyLabel } from './style.js';

const TRACK_LETTERS = [
  ['drums', 'D'],
  ['bass', 'B'],
  ['chords', 'C'],
  ['lead', 'L'],
];

export function escapeHtml(s) {
  return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

export function fmtOpt(value) {
  const v = String(value ?? '');
  if (v === '' || v === 'auto') return 'Auto';
  if (v === 'half-time') return 'Half-time';
  if (v === 'double-time') return 'Double-time';
  return v[0].toUpperCase() + v.slice(1);
}

export function builtSongStatusHtml(cfg) {
  const b = (v) => `<b>${escapeHtml(v)}</b>`;
  const letters = TRACK_LETTERS.filter(([name]) => cfg.tracks?.[name])
    .map(([, letter]) => letter)
    .join('');
  return [
    `Style: ${b(prettyLabel(cfg.preset))}`,
    `Key: ${b(cfg.key.name)} — BPM: ${b(cfg.bpm)} — Bars: ${b(cfg.lengthBars)}`,
    `Feel: ${b(fmtOpt(cfg.feel))} — Energy: ${b(fmtOpt(cfg.energy))} — Complexity: ${b(fmtOpt(cfg.complexity))}`,
    `Lead: ${b(fmtOpt(cfg.leadInstrument))} — Tracks: ${b(letters)}`,
    `Seed: ${b(cfg.seed)}`,
  ].join('<br>');
}
