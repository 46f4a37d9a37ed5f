// Starts a folder analysis that cannot finish while the test holds the style cache's lock, so the program still has
// a command running when its window is closed.
(async () => {
  const { invoke } = window.__HOST__.core;
  invoke('tv_analyze_midi_folder', { folderPath: window.tvFolder }).then(
    () => tvReport('analysis', 'answered'),
    (error) => tvReport('analysis', String(error)),
  );
  tvReport('analysis-started', true);
})();
