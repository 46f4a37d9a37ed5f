// Shared by the program's and the floor's page scripts of bench/bridge: times sequential round trips of `call`.
// performance.now() in the web view moves in 1 ms steps, so calls are timed in groups of GROUP and the figures are
// the median and the 99th percentile of the groups' means (the same for the program and its floor).
window.tvTimeRoundTrips = async (call, rounds) => {
  const GROUP = 25;
  for (let i = 0; i < 200; i += 1) await call();
  const means = [];
  const start = performance.now();
  for (let g = 0; g < rounds / GROUP; g += 1) {
    const t0 = performance.now();
    for (let i = 0; i < GROUP; i += 1) await call();
    means.push((performance.now() - t0) / GROUP);
  }
  const sequentialMs = performance.now() - start;
  means.sort((a, b) => a - b);
  const at = (q) => means[Math.min(means.length - 1, Math.floor(q * means.length))];
  return {
    rounds,
    medianMs: at(0.5),
    p99Ms: at(0.99),
    sequentialPerSecond: Math.round((rounds * 1000) / sequentialMs),
  };
};
