// The play generation: every start and stop takes a new value, and an asynchronous step of a run acts only while
// its generation is still the current one.

/** The next generation, wrapping as an unsigned 32-bit integer, read back as a signed one. */
export function nextPlayGen(gen) {
  const n = Number(gen);
  return ((((Number.isFinite(n) ? n : 0) >>> 0) + 1) >>> 0) | 0;
}

export function samePlayGen(a, b) {
  return (Number(a) | 0) === (Number(b) | 0);
}
