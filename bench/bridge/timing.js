// Shared by the program's and the floor's page scripts of bench/bridge: times sequential round trips of `call`.
// performance.now() in the web view moves in 1 ms steps, so calls are timed in groups of GROUP and the figures are
// the median and the 99th percentile of the groups' means (the same for the program and its floor). With `minMs`
// the calls go on until that much time has passed too; with `until` (a function) they go on until it answers true,
// whatever `rounds` says; with `keepGroups` the figures list each group as [start, mean] (page time, ms). The figures'
// `calls` counts the first calls, made untimed to warm up, too.
window.tvGroupSize = 25;
const WARM_UP_CALLS = 200;
window.tvTimeRoundTrips = async (call, rounds, { minMs = 0, until = null, keepGroups = false } = {}) => {
  const GROUP = window.tvGroupSize;
  for (let i = 0; i < WARM_UP_CALLS; i += 1) await call();
  const groups = [];
  const start = performance.now();
  const more = (g) => (until ? !until() : g < rounds / GROUP) || performance.now() - start < minMs;
  for (let g = 0; more(g); g += 1) {
    const t0 = performance.now();
    for (let i = 0; i < GROUP; i += 1) await call();
    groups.push([t0, (performance.now() - t0) / GROUP]);
  }
  const sequentialMs = performance.now() - start;
  const timed = groups.length * GROUP;
  const figures = { ...window.tvGroupFigures(groups.map((g) => g[1])), rounds: timed, calls: WARM_UP_CALLS + timed };
  figures.sequentialPerSecond = Math.round((figures.rounds * 1000) / sequentialMs);
  if (keepGroups) figures.groups = groups;
  return figures;
};

/** The median and the 99th percentile of the groups' means. */
window.tvGroupFigures = (values) => {
  const means = [...values].sort((a, b) => a - b);
  const at = (q) => means[Math.min(means.length - 1, Math.floor(q * means.length))];
  return { medianMs: at(0.5), p99Ms: at(0.99) };
};
