// Texts of the debug log: values, cuts, time stamps, buffer lines and the description of a clicked element.
export const LIMITS = { windowRows: 1200, bufferLines: 6000, textChars: 4000 };

/** A value as text: nothing for a missing value, strings as they are, errors by their stack, the rest as JSON. */
export function valueText(value) {
  if (value === undefined || value === null) return '';
  if (typeof value === 'string') return value;
  if (value instanceof Error || (typeof value === 'object' && typeof value.message === 'string' && 'stack' in value)) {
    return value.stack ? String(value.stack) : `${value.name}: ${value.message}`;
  }
  try {
    const json = JSON.stringify(value);
    if (json !== undefined) return json;
  } catch {
    // not serialisable (a cycle, a BigInt): the plain conversion below
  }
  try {
    return String(value);
  } catch {
    // a value whose own conversion throws is shown as such
    return '[unprintable]';
  }
}

/** At most 4,000 characters; a longer text is cut there and followed by " …". */
export function cut(text) {
  const s = String(text);
  return s.length > LIMITS.textChars ? `${s.slice(0, LIMITS.textChars)} …` : s;
}

const pad = (n, width) => String(n).padStart(width, '0');

/** Local time as HH:MM:SS.mmm. */
export function timeStamp(date) {
  return `${pad(date.getHours(), 2)}:${pad(date.getMinutes(), 2)}:${pad(date.getSeconds(), 2)}.${pad(date.getMilliseconds(), 3)}`;
}

/** One entry with its defaults applied and its texts cut: {level, cat, message, data} (data '' when none). */
export function normalizeEntry(level, message, data, cat) {
  const lvl = level === undefined || level === null || level === '' ? 'info' : String(level);
  return {
    level: lvl,
    cat: cat === undefined || cat === null || cat === '' ? lvl : String(cat),
    message: cut(valueText(message)),
    data: data === undefined || data === null ? '' : cut(valueText(data)),
  };
}

/** "[time] [LEVEL] [CATEGORY] message" and, with data, a space and the data text. */
export function bufferLine(stamp, entry) {
  const head = `[${stamp}] [${entry.level.toUpperCase()}] [${entry.cat.toUpperCase()}] ${entry.message}`;
  return entry.data === '' ? head : `${head} ${entry.data}`;
}

/** tag#id.class1.class2 "first 60 characters of its text" */
export function describeTarget(el) {
  if (!el || typeof el.tagName !== 'string') return String(el?.nodeName ?? '').toLowerCase();
  let out = el.tagName.toLowerCase();
  if (el.id) out += `#${el.id}`;
  const classes = el.classList ? [...el.classList].slice(0, 2) : [];
  if (classes.length) out += `.${classes.join('.')}`;
  const text = String(el.innerText ?? el.textContent ?? '').trim();
  if (text) out += ` "${text.slice(0, 60).replace(/\s+/g, ' ')}"`;
  return out;
}
