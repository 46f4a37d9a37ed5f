// Names and labels that a file brings in (a preset's name, a style profile's label, a recent piece's name) are held
// to what a person would type. A file holding a longer one is refused as a whole, before anything is built from it:
// a name of megabytes would otherwise end up in lists, menus and option labels.

/** The most characters a name or label read from a file may have. */
export const MAX_NAME_LENGTH = 500;

/** Whether `value` is a text longer than the bound (counted in characters, not UTF-16 units); other values are not. */
export function isOverlongName(value) {
  if (typeof value !== 'string' || value.length <= MAX_NAME_LENGTH) return false;
  // A character takes at most two units: only a text up to twice the bound needs counting.
  return value.length > 2 * MAX_NAME_LENGTH || Array.from(value).length > MAX_NAME_LENGTH;
}

/** The refusal of a file that holds a name longer than the bound; `what` says which name ("the preset name"). */
export class NameTooLong extends Error {
  constructor(what) {
    super(`${what} is longer than ${MAX_NAME_LENGTH} characters`);
    this.name = 'NameTooLong';
  }
}

/** Throws NameTooLong for the first of the [what, value] pairs whose value is too long a text. */
export function checkNames(pairs) {
  for (const [what, value] of pairs) if (isOverlongName(value)) throw new NameTooLong(what);
}

/** `text` cut to the bound, by characters: for a name the page writes into a document it will read back. */
export function cutName(text) {
  return isOverlongName(text)
    ? Array.from(text.slice(0, 2 * MAX_NAME_LENGTH))
        .slice(0, MAX_NAME_LENGTH)
        .join('')
    : text;
}
