// Relative paths inside an instrument source: "/" separators, relative to the source's root, never above it.

/** Backslashes to "/", surrounding blanks and double quotes removed, one leading "./" dropped. */
export function normalizePath(path) {
  return String(path ?? '')
    .replace(/\\/g, '/')
    .trim()
    .replace(/^"+|"+$/g, '')
    .replace(/^\.\//, '');
}

/** Canonical form: empty and "." segments dropped, ".." removes the previous one and stops at the root. */
export function canonicalPath(path) {
  const out = [];
  for (const seg of normalizePath(path).split('/')) {
    if (seg === '' || seg === '.') continue;
    if (seg === '..') out.pop();
    else out.push(seg);
  }
  return out.join('/');
}

export function joinPath(a, b) {
  const left = normalizePath(a);
  const right = normalizePath(b);
  if (!left) return right;
  if (!right) return left;
  return left.endsWith('/') ? left + right : `${left}/${right}`;
}

/** The folder of a path: up to its last "/", else empty. */
export function dirOf(path) {
  const p = normalizePath(path);
  const at = p.lastIndexOf('/');
  return at < 0 ? '' : p.slice(0, at);
}

export const resolvePath = (base, target) => canonicalPath(joinPath(base, target));
