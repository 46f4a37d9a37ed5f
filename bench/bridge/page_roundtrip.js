// Times round trips of a small command from the program's page: sequential calls (latency) and a batch in flight
// (throughput), once while the page is starting (its SoundFont loading), once idle, after that load, and once while
// the backend analyses a folder of MIDI files (window.tvBenchFolder, when set) over and over. Runs after timing.js.
window.addEventListener('load', () =>
  setTimeout(async () => {
    const { invoke } = window.__HOST__.core;
    const rounds = window.tvBenchRounds ?? 5000;
    const greet = () => invoke('greet', { name: 'bench' });
    const starting = await window.tvTimeRoundTrips(greet, rounds);
    for (let i = 0; i < 3600 && !window.__sfLoadedOnce; i += 1) await new Promise((r) => setTimeout(r, 50));
    const figures = await window.tvTimeRoundTrips(greet, rounds);
    const batchStart = performance.now();
    await Promise.all(Array.from({ length: rounds }, greet));
    figures.batchPerSecond = Math.round((rounds * 1000) / (performance.now() - batchStart));
    figures.starting = starting;
    if (window.tvBenchFolder) {
      let analysing = true;
      let analyses = 0;
      const analyse = async () => {
        for (; analysing; analyses += 1) await invoke('tv_analyze_midi_folder', { folderPath: window.tvBenchFolder });
      };
      const running = analyse();
      figures.analysing = await window.tvTimeRoundTrips(greet, rounds);
      analysing = false;
      await running;
      figures.analysing.analyses = analyses;
    }
    tvReport('bench', figures);
    tvDone();
  }, 1000),
);
