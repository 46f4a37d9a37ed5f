// Runs in the program's page for learning_batch.sh: opens the style-learning window, indexes the library root that
// the folder dialog's test answer names, analyses every style folder in a batch and reports the progress lines,
// the bindings, the panel's profiles and the backend's cache.
const wait = async (test, tries = 2400) => {
  for (let i = 0; i < tries && !test(); i += 1) await new Promise((resolve) => setTimeout(resolve, 50));
  return test();
};
const $ = (id) => document.getElementById(id);
const status = () => $('tvMidiStyleStatus')?.textContent ?? '';

(async () => {
  await wait(() => window.__tvInitialRestorePromise);
  await window.__tvInitialRestorePromise;
  // The generator and the learning are installed after the page's first paint.
  await wait(() => typeof window.tvOpenAiBacking === 'function' && typeof window.tvOpenStyleLearning === 'function');
  $('busyOverlay')?.remove();
  tvReport('directoryInput', 'webkitdirectory' in document.createElement('input'));
  await tvStep('indexed', async () => {
    window.tvOpenStyleLearning();
    $('tvMidiIndexLibraryBtn').click();
    if (!(await wait(() => status().startsWith('Library indexed')))) throw new Error(`no index: ${status()}`);
    return { status: status(), line: $('tvMidiLibraryIndexStatus').textContent };
  });
  await tvStep('batch', async () => {
    const seen = [];
    new MutationObserver((records) => {
      for (const r of records) seen.push(...[...r.addedNodes].map((n) => n.textContent));
    }).observe($('tvMidiStyleStatus'), { childList: true });
    $('tvMidiAnalyzeMatchedBtn').click();
    if (!(await wait(() => status().startsWith('Batch analysis done')))) throw new Error(`no end: ${status()}`);
    const cache = await window.__HOST__.core.invoke('tv_get_midi_style_profiles_cache', {});
    return {
      seen,
      bindings: Object.keys(window.getBindingsCache().bindings).sort(),
      options: [...$('tvMidiLeadProfileSelect').options].map((o) => o.textContent),
      backend: cache.profiles.map((p) => [p.label, p.analyzed_files]).sort(),
    };
  });
  tvReport('screenshot', 'batch');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  tvDone();
})();
