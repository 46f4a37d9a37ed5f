// The one table through which the song assembly reaches its part builders, the file builder and the mix preset.
// Each role has the generator's own function; later layers (the style learning) wrap it here, once per marker.
// With no wrapper bound, calling a role is calling its own function with the same arguments.

export const HOOK_ROLES = Object.freeze(['drums', 'bass', 'chords', 'lead', 'file', 'mix']);

const roles = new Map(HOOK_ROLES.map((role) => [role, { own: null, wrappers: [], current: null }]));

function entry(role) {
  const e = roles.get(role);
  if (!e) {
    throw new RangeError(`unknown generator hook "${role}" (known: ${HOOK_ROLES.join(', ')})`);
  }
  return e;
}

function rebuild(e) {
  e.current = e.own ? e.wrappers.reduce((previous, w) => w.wrap(previous), e.own) : null;
}

/** Binds the generator's own function of a role (the module that builds the role calls this once). */
export function defineBuilder(role, fn) {
  if (typeof fn !== 'function') {
    throw new TypeError(`generator hook "${role}" needs a function`);
  }
  const e = entry(role);
  e.own = fn;
  rebuild(e);
}

export function hasBuilder(role) {
  return entry(role).own !== null;
}

/**
 * Wraps a role's function: `wrap(previous)` returns the new function, which should call `previous`. A role whose
 * function is not loaded yet keeps the wrapper and applies it when the function is bound. Returns true: the
 * marker's wrapper is in place (now or earlier).
 */
export function wrapBuilder(role, marker, wrap) {
  const e = entry(role);
  if (e.wrappers.some((w) => w.marker === marker)) {
    return true;
  }
  e.wrappers.push({ marker, wrap });
  rebuild(e);
  return true;
}

export function isWrapped(role, marker) {
  return entry(role).wrappers.some((w) => w.marker === marker);
}

/** Removes every wrapper of a role, or of all roles when none is named. */
export function clearWrappers(role) {
  for (const r of role === undefined ? HOOK_ROLES : [role]) {
    const e = entry(r);
    e.wrappers = [];
    rebuild(e);
  }
}

/** The function now reached for a role (its own one when nothing wraps it). */
export function builderFor(role) {
  const e = entry(role);
  if (!e.current) {
    throw new Error(`generator hook "${role}" has no builder yet`);
  }
  return e.current;
}

export function callBuilder(role, ...args) {
  return builderFor(role)(...args);
}
