// Times round trips of a small command from the page: sequential calls (latency) and a batch in flight (throughput).
window.addEventListener('load', () => setTimeout(async () => {
  const { invoke } = window.__HOST__.core;
  const rounds = window.tvBenchRounds ?? 2000;
  for (let i = 0; i < 200; i += 1) await invoke('greet', { name: 'warm-up' });
  const latencies = [];
  const start = performance.now();
  for (let i = 0; i < rounds; i += 1) {
    const t0 = performance.now();
    await invoke('greet', { name: 'bench' });
    latencies.push(performance.now() - t0);
  }
  const sequentialMs = performance.now() - start;
  const batchStart = performance.now();
  await Promise.all(Array.from({ length: rounds }, () => invoke('greet', { name: 'bench' })));
  const batchMs = performance.now() - batchStart;
  latencies.sort((a, b) => a - b);
  const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
  tvReport('bench', {
    rounds,
    medianMs: at(0.5),
    p99Ms: at(0.99),
    sequentialPerSecond: Math.round((rounds * 1000) / sequentialMs),
    batchPerSecond: Math.round((rounds * 1000) / batchMs),
  });
  tvDone();
}, 3000));
