// Times round trips of a small command from the program's page: sequential calls (latency) and a batch in flight
// (throughput), once while the page is starting (its SoundFont loading), once at rest, and once while the backend
// analyses a folder of MIDI files (window.tvBenchFolder, when set) over and over. Runs after timing.js, rest.js and
// answer_watch.js.
//
// At rest: the start-up work is over (rest.js) and the calls cover at least one period of the Home pictures, so that
// a picture change and its cross-fade fall inside every run rather than by chance. The figures also give the groups
// that started away from a picture change (from a change to CHANGE_SPAN_MS after it); so do the starting figures, as
// the pictures change while the page starts too. While a folder analysis runs, the figures also split the groups into
// those an analysis answer came in and the others (answer_watch.js).
const PICTURE_PERIOD_MS = 7000;
const CHANGE_SPAN_MS = 2500;

// The times the Home picture changed (the shown picture's id set on its layer).
function watchPictureChanges() {
  const changes = [];
  new MutationObserver((records) => {
    if (records.length) changes.push(performance.now());
  }).observe(document.documentElement, { attributes: true, attributeFilter: ['data-bg-id'], subtree: true });
  return changes;
}

// The figures of the groups that did not start within a picture change (nor in the group before one).
function awayFromChanges(groups, changes) {
  const span = groups.length > 1 ? groups[1][0] - groups[0][0] : 0;
  const near = (t) => changes.some((c) => t >= c - span && t <= c + CHANGE_SPAN_MS);
  const away = groups.filter(([t]) => !near(t)).map((g) => g[1]);
  return { ...window.tvGroupFigures(away), groups: away.length, pictureChanges: changes.length };
}

window.addEventListener('load', () =>
  setTimeout(async () => {
    const { invoke } = window.__HOST__.core;
    const rounds = window.tvBenchRounds ?? 5000;
    const greet = () => invoke('greet', { name: 'bench' });
    const startChanges = watchPictureChanges();
    const starting = await window.tvTimeRoundTrips(greet, rounds, { keepGroups: true });
    starting.awayFromPictureChanges = awayFromChanges(starting.groups, startChanges);
    delete starting.groups;
    const rest = await window.tvWaitForRest();
    const changes = watchPictureChanges();
    const figures = await window.tvTimeRoundTrips(greet, rounds, { minMs: PICTURE_PERIOD_MS, keepGroups: true });
    const groups = figures.groups;
    delete figures.groups;
    figures.rest = { ...rest, awayFromPictureChanges: awayFromChanges(groups, changes) };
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
      const during = await window.tvTimeRoundTrips(greet, rounds, { keepGroups: true });
      looping = false;
      await running;
      const { groups: duringGroups, ...duringFigures } = during;
      figures.analysing = {
        ...duringFigures,
        analyses,
        ...window.tvWatchSince(window.tvAnswerWatch, from),
        ...window.tvGroupsByAnswer(duringGroups, window.tvAnswerWatch, 1000),
      };
    }
    tvReport('bench', figures);
    tvDone();
  }, 1000),
);
