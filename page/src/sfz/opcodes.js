// The text level of an instrument file: comments, opcode tokens, and the numbers opcodes hold.

/** The opcodes a playable region is built from; every other opcode is read over. */
export const REGION_OPCODES = [
  'sample',
  'key',
  'lokey',
  'hikey',
  'lovel',
  'hivel',
  'pitch_keycenter',
  'tune',
  'volume',
];

/** The line cut at its first "//" or ";" (wherever they stand), trimmed. */
export function stripComments(line) {
  const text = String(line ?? '');
  const cuts = [text.indexOf('//'), text.indexOf(';')].filter((i) => i >= 0);
  return (cuts.length ? text.slice(0, Math.min(...cuts)) : text).trim();
}

/**
 * Opcodes of a text: blank-separated tokens holding "=" after their first character; a later name wins. A value
 * never holds a blank, so `sample=My Sample.wav` keeps "My".
 */
export function parseOps(text) {
  const ops = {};
  for (const token of String(text ?? '').split(/\s+/)) {
    const at = token.indexOf('=');
    if (at < 1) continue;
    const name = token.slice(0, at).trim();
    if (name) ops[name] = token.slice(at + 1).trim();
  }
  return ops;
}

/** A decimal integer from the value's leading digits ("60.5" is 60, "c4" is nothing), or null. */
export function readInt(value) {
  if (value === undefined || value === null) return null;
  const n = Number.parseInt(String(value), 10);
  return Number.isFinite(n) ? n : null;
}

/** A decimal number from the value's start, or null. */
export function readNumber(value) {
  if (value === undefined || value === null) return null;
  const n = Number.parseFloat(String(value));
  return Number.isFinite(n) ? n : null;
}

/** Decibels to a linear gain in 0..8; a value that gives no finite gain is 1. */
export function dbToGain(db) {
  const g = 10 ** (Number(db) / 20);
  if (!Number.isFinite(g)) return 1;
  return Math.min(8, Math.max(0, g));
}
