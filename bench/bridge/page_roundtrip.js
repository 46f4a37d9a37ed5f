// Times round trips of a small command from the program's page: sequential calls (latency) and a batch in flight
// (throughput), once while the page is starting (its SoundFont loading), once at rest, and once while the backend
// analyses a folder of MIDI files (window.tvBenchFolder, when set) over and over. Runs after timing.js, rest.js,
// answer_watch.js and pictures.js.
//
// At rest: the start-up work is over (rest.js) and the calls cover at least one period of the Home pictures, so that
// a picture change and its cross-fade fall inside every run rather than by chance. The figures also give the groups
// that started away from a picture change (pictures.js); so do the starting figures, as
// the pictures change while the page starts too. While a folder analysis runs, the figures also split the groups into
// those an analysis answer came in and the others (answer_watch.js), and give those away from the picture changes.
window.addEventListener('load', () =>
  setTimeout(async () => {
    const { invoke } = window.__HOST__.core;
    const rounds = window.tvBenchRounds ?? 5000;
    const greet = () => invoke('greet', { name: 'bench' });
    const startChanges = window.tvWatchPictureChanges();
    const starting = await window.tvTimeRoundTrips(greet, rounds, { keepGroups: true });
    starting.awayFromPictureChanges = window.tvAwayFromPictureChanges(starting.groups, startChanges);
    delete starting.groups;
    const rest = await window.tvWaitForRest();
    const changes = window.tvWatchPictureChanges();
    const figures = await window.tvTimeRoundTrips(greet, rounds, { minMs: window.tvPicturePeriodMs, keepGroups: true });
    const groups = figures.groups;
    delete figures.groups;
    figures.rest = { ...rest, awayFromPictureChanges: window.tvAwayFromPictureChanges(groups, changes) };
    const batchStart = performance.now();
    await Promise.all(Array.from({ length: rounds }, greet));
    figures.batchPerSecond = Math.round((rounds * 1000) / (performance.now() - batchStart));
    figures.starting = starting;
    if (window.tvBenchFolder) {
      let looping = true;
      let analyses = 0;
      const analyse = async () => {
        for (; looping; analyses += 1) await invoke('tv_analyze_midi_folder', { folderPath: window.tvBenchFolder });
      };
      const running = analyse();
      const from = performance.now();
      const duringChanges = window.tvWatchPictureChanges();
      const during = await window.tvTimeRoundTrips(greet, rounds, { keepGroups: true });
      looping = false;
      await running;
      const { groups: duringGroups, ...duringFigures } = during;
      figures.analysing = {
        ...duringFigures,
        analyses,
        ...window.tvWatchSince(window.tvAnswerWatch, from),
        ...window.tvGroupsByAnswer(duringGroups, window.tvAnswerWatch, 1000),
        awayFromPictureChanges: window.tvAwayFromPictureChanges(duringGroups, duringChanges),
      };
    }
    tvReport('bench', figures);
    tvDone();
  }, 1000),
);
