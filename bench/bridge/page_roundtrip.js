// Times round trips of a small command from the program's page: sequential calls (latency) and a batch in flight
// (throughput). Runs after timing.js.
window.addEventListener('load', () =>
  setTimeout(async () => {
    const { invoke } = window.__HOST__.core;
    const rounds = window.tvBenchRounds ?? 5000;
    const figures = await window.tvTimeRoundTrips(() => invoke('greet', { name: 'bench' }), rounds);
    const batchStart = performance.now();
    await Promise.all(Array.from({ length: rounds }, () => invoke('greet', { name: 'bench' })));
    figures.batchPerSecond = Math.round((rounds * 1000) / (performance.now() - batchStart));
    tvReport('bench', figures);
    tvDone();
  }, 3000),
);
