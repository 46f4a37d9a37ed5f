// Texts of a seed document with one of its fields (a path of keys) replaced by any JSON value or removed.

function replaced(doc, path, value) {
  const copy = structuredClone(doc);
  if (path.length === 0) return value;
  let at = copy;
  for (const key of path.slice(0, -1)) {
    if (typeof at[key] !== 'object' || at[key] === null) return copy;
    at = at[key];
  }
  const last = path[path.length - 1];
  if (value === undefined) delete at[last];
  else at[last] = value;
  return copy;
}

const KEYS = ['__proto__', 'constructor', 'toString', 'valueOf', 'length', ''];

/** An arbitrary of texts: `seed` with one field of `paths` replaced (also by awkward keys) or removed. */
export function mutatedJson(fc, seed, paths) {
  const value = fc.oneof(
    fc.jsonValue({ maxDepth: 3 }),
    fc.constant(undefined),
    fc.dictionary(fc.constantFrom(...KEYS), fc.jsonValue({ maxDepth: 1 })),
    fc.constantFrom(-1, 0, 1e308, -1e308, 2 ** 53, 0.5, '', '0', 'data:', 'data:image/png;base64,'),
  );
  return fc
    .tuple(fc.constantFrom(...paths), value)
    .map(([path, v]) => JSON.stringify(replaced(seed, path, v)) ?? 'null');
}
